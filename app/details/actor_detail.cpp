/*
 * Builds an actor's page once, in initState, from the actor its screen carries; afterwards build
 * pushes only the focus, the titles and the loading flag into the widgets that exist. The page
 * opens with the placeholder in the filmography's place, and a timer then takes the focus and
 * starts the request for the titles. Keys reach handleKey through the focus listener; it moves the
 * shared focus pair, scrolls to match and calls setState, so that build shows the new position. OK
 * on a title opens that title's page above this one.
 */
#include "details/actor_detail.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <vireo/blur.h>
#include <vireo/label.h>
#include <vireo/navigator.h>
#include <vireo/network_image.h>
#include <vireo/print.h>
#include <vireo/timers.h>

#include "api/api_rest.h"
#include "skin/style.h"
#include "details/detail_parts.h"
#include "details/movies_widget.h"

namespace {
// An absent text and an empty one both become a dash, so the line under the name has no holes.
QString orDash(const std::optional<QString>& s) { return s && !s->isEmpty() ? *s : QStringLiteral("-"); }
}  // namespace

// An address without the folder comes back unchanged. For example
// "a/uploads/cache/actor_thumb/b.jpg" becomes "a/b.jpg".
QString ActorDetail::largeImage(const QString& image) {
  QString s = image;
  s.remove(QStringLiteral("uploads/cache/actor_thumb/"));
  return s;
}

vireo::State* ActorDetail::createState() const { return new ActorDetailState(); }

void ActorDetailState::initState() {
  const ActorDetail& w = widget<ActorDetail>();
  const Actor& a = w.actor;
  focusNode = new vireo::FocusNode(this, QStringLiteral("actor"));
  scrollControllerY = new vireo::AnimatedValue(0.0, this);
  filmographyScrollController = new vireo::ItemScrollController(this);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  setPalette(pal);

  // The backdrop and the header picture share this address. An actor without a picture gives both
  // an empty source, without a call to largeImage.
  const QString image = a.image && !a.image->isEmpty() ? ActorDetail::largeImage(*a.image) : QString();
  backdrop_ = new vireo::BlurredImage(this);
  backdrop_->setObjectName(QStringLiteral("backdrop"));
  backdrop_->setSigma(10);
  backdrop_->setVeil(0.5);
  backdrop_->setFadeMs(300);
  backdrop_->setSource(image);
  // Made after the backdrop, so that Qt stacks it, and the rows inside it, above the blurred
  // picture.
  listener_ = new vireo::Focus(this, focusNode);
  listener_->setOnKey([this](const vireo::KeyEvent& k) { return handleKey(k); });
  rows_ = new detail::DetailRows(scrollControllerY, listener_);

  header_ = new QWidget(rows_);
  header_->setObjectName(QStringLiteral("actorHeader"));
  auto* h = new QHBoxLayout(header_);
  h->setContentsMargins(40, 40, 40, 10);
  h->setSpacing(30);
  picture_ = new vireo::NetworkImage(header_);
  picture_->setObjectName(QStringLiteral("actorPicture"));
  picture_->setFit(vireo::ImageFit::Cover);
  picture_->setErrorIcon(true);
  picture_->setSource(image);
  h->addWidget(picture_, 1, Qt::AlignBottom);
  auto* textBox = new QWidget(header_);
  auto* col = new QVBoxLayout(textBox);
  col->setContentsMargins(0, 0, 0, 0);
  col->addStretch(1);
  name_ = vireo::plainLabel(a.name && !a.name->isEmpty() ? a.name->toUpper() : QStringLiteral("UNKNOWN"), textBox);
  name_->setObjectName(QStringLiteral("name"));
  name_->setFont(skin::textFont(30, QFont::Bold));
  line_ = vireo::plainLabel(orDash(a.type) + QStringLiteral(" •  ") + orDash(a.born) + QStringLiteral("  •  ") +
                                 orDash(a.height) + QStringLiteral(" "),
                             textBox);
  line_->setObjectName(QStringLiteral("line"));
  line_->setFont(skin::textFont(14));
  auto* bio = vireo::plainLabel(a.bio.value_or(QString()), textBox);
  bio->setObjectName(QStringLiteral("bio"));
  bio->setWordWrap(true);
  bio->setFont(skin::textFont(14));
  bio->setMaximumHeight(160);
  name_->setStyleSheet(QStringLiteral("color: white;"));
  line_->setStyleSheet(QStringLiteral("color: white;"));
  bio->setStyleSheet(QStringLiteral("color: rgba(255,255,255,150);"));
  col->addWidget(name_);
  col->addWidget(line_);
  col->addWidget(bio);
  h->addWidget(textBox, 5, Qt::AlignBottom);
  rows_->addRow(header_);

  auto* band = new QWidget(rows_);
  auto* bandCol = new QVBoxLayout(band);
  bandCol->setContentsMargins(0, 0, 0, 0);
  placeholder_ = new RelatedLoadingWidget(band);
  filmography_ = new MoviesWidget(QStringLiteral("Filmography"), {}, 13, focusedRow, focusedColumn, 1,
                                  filmographyScrollController, w.color, band);
  bandCol->addWidget(placeholder_);
  bandCol->addWidget(filmography_);
  rows_->addRow(band);
  // An empty third row ends the page. handleKey stops at row 1, so the focus does not reach it.
  rows_->addRow(new QWidget(rows_));

  // The zero delay puts focus and request off until the event loop runs again, when initState has
  // returned and the widgets are complete.
  vireo::Timer::singleShot(this, 0, [this] {
    focusNode->requestFocus();
    _getMoviesList();
  });
  setState();
}

// A resize may come before initState has made the children, hence the null tests. The picture
// follows the header's height less 60: a page 720 high gives 432 and 372, while one 400 high falls
// back to the minimums, 320 and 200.
void ActorDetailState::resizeEvent(QResizeEvent* e) {
  vireo::State::resizeEvent(e);
  if (backdrop_) backdrop_->setGeometry(rect());
  if (listener_) listener_->setGeometry(rect());
  if (rows_) rows_->setGeometry(rect());
  if (header_) header_->setFixedHeight(std::max(320, height() * 60 / 100));
  if (picture_) picture_->setFixedHeight(std::max(200, height() * 60 / 100 - 60));
}

// filmography_ is made right after placeholder_, so this one test covers both when build runs
// before they exist.
void ActorDetailState::build() {
  if (!filmography_) return;
  placeholder_->setVisible(loading);
  filmography_->setVisible(!loading);
  filmography_->setValues(QStringLiteral("Filmography"), posters, focusedRow, focusedColumn,
                          filmographyScrollController);
}

// An actor without an id is asked for as id 0. The list and the loading flag go to reloadList
// together, because build shows the titles by the flag and not by whether the list is empty.
vireo::Step<> ActorDetailState::_getMoviesList() {
  auto request = [this] { return apiRest::getMoviesByActor(widget<ActorDetail>().actor.id.value_or(0), this); };
  return detail::reloadList<Poster>(this, posters, loading, request);
}

void ActorDetailState::_scrollToIndexY(int index) { rows_->scrollToRow(index); }
void ActorDetailState::_scrollToIndexMovie(int index) { detail::scrollRowTo(filmographyScrollController, index, 0.04); }

// Returns false for key releases, for code 0 and for keys the page has no use for. A key that only
// makes the end-of-range sound still counts as handled.
bool ActorDetailState::handleKey(const vireo::KeyEvent& k) {
  if (!k.isDown || k.androidKeyCode == 0) return false;
  switch (k.androidKeyCode) {
    case vireo::tvkeys::kUp:
      if (focusedRow > 0) {
        --focusedRow;
        _scrollToIndexY(focusedRow);
      } else {
        detail::playSound();
      }
      break;
    // Row 1 is the last row. The column is kept when the row changes, so coming back down finds
    // the same title focused.
    case vireo::tvkeys::kDown:
      if (focusedRow == 1) {
        detail::playSound();
      } else {
        ++focusedRow;
        _scrollToIndexY(focusedRow);
      }
      break;
    case vireo::tvkeys::kLeft:
      if (focusedColumn == 0) {
        detail::playSound();
      } else {
        --focusedColumn;
        _scrollToIndexMovie(focusedColumn);
      }
      break;
    // The test is written as column + 1 so that an empty list also ends in the sound: with three
    // titles, columns 0 and 1 may step on and column 2 may not.
    case vireo::tvkeys::kRight:
      if (focusedColumn + 1 < posters.size()) {
        ++focusedColumn;
        _scrollToIndexMovie(focusedColumn);
      } else {
        detail::playSound();
      }
      break;
    case vireo::tvkeys::kCentre:
      // Repeats are dropped, or a held OK would push one page after another.
      if (!k.isRepeat) _goToMovieDetail();
      break;
    default:
      return false;
  }
  vireo::print(QStringLiteral("x : %1 y = %2").arg(focusedColumn).arg(focusedRow));
  setState();
  return true;
}

// OK in the header does nothing. The column is checked against the list because at() needs a valid
// index, and OK may be pressed before any titles have arrived.
void ActorDetailState::_goToMovieDetail() {
  if (focusedRow != 1 || posters.isEmpty() || focusedColumn >= posters.size()) return;
  navigator()->push(classicPosterPage(widget<ActorDetail>().color, posters.at(focusedColumn)),
                    vireo::Transition::ZeroLength);
  focusNode->requestFocus();
}
