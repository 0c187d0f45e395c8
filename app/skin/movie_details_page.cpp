/*
 * Builds the movie page once in initState and refills its changing parts in build. The cast
 * request starts with the page; its answer, the expand toggles and a resize each go through
 * setState, and build then passes the current values to the column. The Watch box calls helllo,
 * which hands the poster's sources to the app's routes and blocks a second play until the page is
 * uncovered again.
 */
#include "skin/movie_details_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <vireo/focus.h>
#include <vireo/frames.h>
#include <vireo/label.h>
#include <vireo/navigator.h>

#include "Components/action_button.h"
#include "Components/icons.h"
#include "api/api_rest.h"
#include "model/json_reader.h"
#include "skin/details_parts.h"
#include "skin/dpad_container.h"
#include "skin/skin_params.h"

namespace skin {

vireo::State* MovieDetailsPage::createState() const { return new MovieDetailsPageState(); }

MovieDetailsPageState::MovieDetailsPageState()
    : _watchFocusNode(new vireo::FocusNode(this, QStringLiteral("watchMovie"))) {}

// Null until initState has made the column.
DpadContainer* MovieDetailsPageState::watch() const { return column_ ? column_->watch() : nullptr; }

QString MovieDetailsPageState::castText() const {
  QStringList names;
  for (const Actor& a : _castFuture.actors) names.append(a.name.value_or(QString()));
  return names.join(QStringLiteral(", "));
}

// A poster without an id asks with 0. No response, a status other than 200 and a body that does
// not decode each end in the empty list, so startCast needs no error path.
QCoro::Task<QList<Actor>> MovieDetailsPageState::_loadCast() {
  const qint64 id = poster().id.value_or(0);
  const ApiResponse response = co_await apiRest::geCastByPoster(id, this);
  if (!response || response->statusCode != 200) co_return QList<Actor>{};
  co_return model::decodeListBody<Actor>(response->body).value_or(QList<Actor>{});
}

// done is set for an empty answer too, so build stops passing the cast as outstanding even after a
// failed request.
vireo::Step<> MovieDetailsPageState::startCast() {
  QList<Actor> actors = co_await _loadCast();
  setState([&] {
    _castFuture.done = true;
    _castFuture.actors = std::move(actors);
  });
}

void MovieDetailsPageState::helllo() {
  // A delayed tap after a key, or a second key, while the first play is on its way.
  if (playPending_) return;
  const Poster& p = poster();
  PlayRequest request;
  request.sources = p.sources;
  request.videoId = p.title.value_or(QString());
  request.poster = p;
  // The flag is set just when the route reports an open; after a refused one the box can be
  // pressed again. onUncovered clears it.
  if (appRoutes().openTitle(navigator(), request, vireo::Transition::ZeroLength)) playPending_ = true;
}

void MovieDetailsPageState::toggleExpanded() {
  setState([this] { _descriptionExpanded = !_descriptionExpanded; });
}

void MovieDetailsPageState::initState() {
  const Poster& p = poster();
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  setPalette(pal);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  appBar_ = new QWidget(this);
  appBar_->setObjectName(QStringLiteral("appBar"));
  appBar_->setFixedHeight(56);
  appBar_->setAutoFillBackground(true);
  appBar_->setPalette(pal);
  auto* bar = new QHBoxLayout(appBar_);
  bar->setContentsMargins(8, 0, 8, 0);
  auto* back = new ActionButton(icons::kArrowBack, 24, appBar_);
  back->setObjectName(QStringLiteral("backButton"));
  // For taps: the keys' one target is the Watch box, and Escape goes back.
  back->setFocusPolicy(Qt::NoFocus);
  back->setOnPressed([this] {
    if (navigator()) navigator()->maybePop();
  });
  back_ = back;
  bar->addWidget(back);
  bar->addStretch();
  outer->addWidget(appBar_);

  body_ = new QWidget(this);
  body_->setObjectName(QStringLiteral("body"));
  outer->addWidget(body_, 1);
  // The backdrop is a plain child of the body and not in its layout, so resizeEvent has to size it
  // and keep it beneath the column.
  backdrop_ = new CoverBackdrop(body_);
  backdrop_->setImage(p.cover.value_or(QString()));
  column_ = new DetailsColumn(body_, _watchFocusNode,
                              {QStringLiteral("Watch Movie"),
                               WatchBox::Fill::White,
                               {},
                               true,
                               widget<MovieDetailsPage>().look.descriptionMaxWidth});
  auto* bodyLayout = new QVBoxLayout(body_);
  bodyLayout->setContentsMargins(0, 0, 0, 0);
  bodyLayout->addWidget(column_);

  column_->title()->setText(p.title.value_or(QString()));
  // An absent year reads "null", as every page of this design writes a missing value.
  const QString year = p.year ? QString::number(*p.year) : QStringLiteral("null");
  // Three parts with a dot between them, for example a year of 1999, then the rating, then the
  // genres. Without genres the line ends after the second dot.
  column_->meta()->setText(year + QStringLiteral("  •  ") + ratingText(p.rating) + QStringLiteral("  •  ") +
                           p.getGenresList().value_or(QString()));
  column_->description()->setOnToggle([this] { toggleExpanded(); });
  column_->cast()->setOnToggle([this] { toggleExpanded(); });
  DpadContainer* box = column_->watch();
  box->setObjectName(QStringLiteral("watchMovie"));
  box->setOnClick([this] {
    helllo();
    setState();
  });
  box->setOnFocusChange([this](bool) { setState(); });

  startCast();
  // Focus is requested after the frame because the page is still being put together here.
  afterFrame([this] {
    _watchFocusNode->requestFocus();
});
  setState();
}

void MovieDetailsPageState::build() {
  // The limit itself counts as narrow: 800 gives false, 801 true. resizeEvent calls setState, so
  // this is worked out again for each new width.
  column_->setWide(width() > 800);
  column_->description()->setContent(poster().description, _descriptionExpanded);
  column_->setCast(!_castFuture.done, castText(), _descriptionExpanded);
}

void MovieDetailsPageState::resizeEvent(QResizeEvent* e) {
  vireo::State::resizeEvent(e);
  // The backdrop is made in initState, so a resize that arrives earlier has nothing to place.
  if (backdrop_) {
    backdrop_->setGeometry(body_->rect());
    backdrop_->lower();
  }
  setState();
}

}  // namespace skin
