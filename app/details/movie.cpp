/*
 * Runs the classic movie page: it builds three rows, loads the cast and the related films, and
 * turns remote keys and pointer taps into focus moves and new pages. The pair focusedRow and
 * focusedColumn is the shared state. Keys and taps change it, build() copies it into the widgets
 * with the loaded lists, and the open actions read it to pick their card. initState() must create
 * the controllers before the widgets that take them. MovieFlags supplies the player, the page
 * behind a related title and the page that Back leads to.
 */
#include "details/movie.h"

#include <QPointer>
#include <QVBoxLayout>

#include <vireo/blur.h>
#include <vireo/navigator.h>
#include <vireo/paint.h>
#include <vireo/preferences.h>
#include <vireo/timers.h>

#include "api/api_rest.h"
#include "details/actor_detail.h"
#include "details/cast_widget.h"
#include "account/account_screens.h"
#include "details/detail_parts.h"
#include "details/movies_widget.h"
#include "player/video_player.h"

namespace {
constexpr char32_t kFaPlay = 0xF04B;
constexpr char32_t kFaBullhorn = 0xF0A1;
}  // namespace

// The parameter is moved into the member first, so the genre strings are read from this->poster;
// the bare name would mean the emptied parameter. This relies on poster being declared before both
// strings in the class, since members are initialised in declaration order.
Movie::Movie(QColor color, Poster poster)
    : poster(std::move(poster)),
      genresText(detail::genresText(this->poster)),
      genresIds(detail::genresIds(this->poster)),
      color(color) {}

vireo::State* Movie::createState() const { return new MovieState(); }

// Each entry is a factory called only when its page is needed. A poster without a title hands the
// player an empty string, and back may yield null, which onWillPop() checks for.
MovieFlags MovieFlags::classic() {
  MovieFlags f;
  f.player = [](const Poster& p, QList<Source> list) {
    return vireo::make<VideoPlayer2>(0, std::move(list), p.title.value_or(QString()), p);
  };
  f.relatedTarget = [](QColor c, const Poster& p) { return classicPosterPage(c, p); };
  f.back = [](QColor c) { return skin::appRoutes().forBar(skin::BarTarget::Home, c); };
  return f;
}

MovieState::MovieState(MovieFlags flags) : flags_(std::move(flags)) {}

void MovieState::initState() {
  const Poster& p = movie().poster;
  scrollControllerY = new vireo::AnimatedValue(0.0, this);
  castScrollController = new vireo::ItemScrollController(this);
  relatedScrollController = new vireo::ItemScrollController(this);
  focusNode = new vireo::FocusNode(this, QStringLiteral("movie"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  setPalette(pal);

  // Siblings created later are stacked above earlier ones, so the backdrop has to come before the
  // listener that holds the rows.
  backdrop_ = detail::backdrop(p, 10, this);
  listener_ = new vireo::Focus(this, focusNode);
  listener_->setOnKey([this](const vireo::KeyEvent& k) { return handleKey(k); });
  rows_ = new detail::DetailRows(scrollControllerY, listener_);

  header_ = new detail::DetailHeader(p, movie().genresText, true, rows_);
  play_ = new detail::DetailButton(kFaPlay, true, header_);
  play_->setObjectName(QStringLiteral("playButton"));
  play_->setText(QStringLiteral("Play movie"));
  play_->setOnTap([this] { tapPlay(); });
  play_->setUnfocusedWhite(flags_.unfocusedButtonWhite);
  trailer_ = new detail::DetailButton(kFaBullhorn, true, header_);
  trailer_->setObjectName(QStringLiteral("trailerButton"));
  trailer_->setText(QStringLiteral("Watch the trailer"));
  trailer_->setOnTap([this] { tapTrailer(); });
  trailer_->setUnfocusedWhite(flags_.unfocusedButtonWhite);
  header_->buttons()->addWidget(play_);
  header_->buttons()->addWidget(trailer_);
  header_->buttons()->addStretch(1);
  // The order of the addRow() calls fixes the row numbers: header 0, cast 1, related films 2.
  // focusedRow, _scrollToIndexY() and the chain in ok() all count on them, so a new row in between
  // means changing each of these.
  rows_->addRow(header_);

  castBand_ = new QWidget(rows_);
  castTitle_ = new detail::RowTitle(QStringLiteral("Full cast and crew"), castBand_);
  // Placeholder and row sit in the same column, and build() shows one of them at a time.
  castLoadingView_ = new CastLoadingWidget(castBand_);
  castRow_ = new CastRow(1, castScrollController, castBand_);
  castRow_->setOnTap([this](int i) { tapCast(i); });
  auto* castCol = new QVBoxLayout(castBand_);
  castCol->setContentsMargins(0, 0, 0, 0);
  castCol->addWidget(castTitle_);
  castCol->addWidget(castLoadingView_);
  castCol->addWidget(castRow_);
  rows_->addRow(castBand_);

  relatedBand_ = new QWidget(rows_);
  relatedLoadingView_ = new RelatedLoadingWidget(relatedBand_);
  // The 2 is this row's own number on the page. It is given once here; the setValues() call in
  // build() leaves it out and the widget keeps it.
  related_ = new MoviesWidget(QStringLiteral("Related films"), {}, 13, focusedRow, focusedColumn, 2,
                              relatedScrollController, movie().color, relatedBand_);
  auto* relCol = new QVBoxLayout(relatedBand_);
  relCol->setContentsMargins(0, 0, 0, 0);
  relCol->addWidget(relatedLoadingView_);
  relCol->addWidget(related_);
  rows_->addRow(relatedBand_);

  // Runs from the event loop once initState() has returned, so the focus request and the loading
  // changes meet a finished widget tree.
  vireo::Timer::singleShot(this, 0, [this] {
    focusNode->requestFocus();
    _getCastList();
    _getRelatedList();
  });
  setState();
}

void MovieState::resizeEvent(QResizeEvent* e) {
  vireo::State::resizeEvent(e);
  if (backdrop_) backdrop_->setGeometry(rect());
  if (listener_) listener_->setGeometry(rect());
  if (rows_) rows_->setGeometry(rect());
  // The header takes 62 % of the page height in whole pixels, but at least 360: a 1080 px page
  // gives 669, a 720 px page 446, and a 500 px page would give 310 and so gets 360.
  if (header_) header_->setFixedHeight(std::max(360, height() * 62 / 100));
}

void MovieState::build() {
  // The widgets exist only after initState() has made them, so an earlier build has nothing to
  // fill.
  if (!header_) return;
  play_->setFocusedLook(focusedRow == 0 && focusedColumn == 0);
  trailer_->setFocusedLook(focusedRow == 0 && focusedColumn == 1);
  castTitle_->setHighlighted(focusedRow == 1);
  castLoadingView_->setVisible(castLoading);
  castRow_->setVisible(!castLoading);
  // An empty cast keeps a 70 px band.
  castRow_->setFixedHeight(CastWidget::kHeight);
  castRow_->setValues(castList, focusedColumn, focusedRow);
  relatedLoadingView_->setVisible(relatedLoading);
  related_->setVisible(!relatedLoading);
  related_->setValues(QStringLiteral("Related films"), relatedList, focusedRow, focusedColumn, relatedScrollController);
}

// reloadList() empties the list, raises castLoading and only then calls the request. A failed
// answer leaves an empty list with loading off, so the placeholder still gives way to the row. A
// poster without an id asks for id 0.
vireo::Step<> MovieState::_getCastList() {
  auto request = [this] { return apiRest::geCastByPoster(movie().poster.id.value_or(0), this); };
  return detail::reloadList<Actor>(this, castList, castLoading, request);
}

vireo::Step<> MovieState::_getRelatedList() {
  auto request = [this] { return apiRest::getMoviesByGenres(movie().genresIds, this); };
  return detail::reloadList<Poster>(this, relatedList, relatedLoading, request);
}

void MovieState::_scrollToIndexY(int row) { rows_->scrollToRow(row); }
void MovieState::_scrollToIndexCats(int i) { detail::scrollRowTo(castScrollController, i, 0.05); }
void MovieState::_scrollToIndexMovie(int i) { detail::scrollRowTo(relatedScrollController, i, 0.04); }

// Returns true for a key it handled, even when the move was refused, and false for releases, keys
// without an Android code and keys it has no case for.
bool MovieState::handleKey(const vireo::KeyEvent& k) {
  if (!k.isDown || k.androidKeyCode == 0) return false;
  auto scrollFocused = [this] {
    if (focusedRow == 1) _scrollToIndexCats(focusedColumn);
    if (focusedRow == 2) _scrollToIndexMovie(focusedColumn);
  };
  switch (k.androidKeyCode) {
    case vireo::tvkeys::kUp:
    case vireo::tvkeys::kDown: {
      const bool up = k.androidKeyCode == vireo::tvkeys::kUp;
      // The column goes back to 0 even when the move is refused: Up on the trailer button (row 0,
      // column 1) marks the play button.
      focusedColumn = 0;
      if (focusedRow == (up ? 0 : 2)) {
        detail::playSound();
      } else {
        focusedRow += up ? -1 : 1;
        _scrollToIndexY(focusedRow);
      }
      // Runs after the row has changed, so a row just entered scrolls to its first card. The
      // header has no list and scrolls nothing here.
      scrollFocused();
      break;
    }
    case vireo::tvkeys::kLeft:
      if (focusedColumn == 0) {
        detail::playSound();
      } else {
        --focusedColumn;
        scrollFocused();
      }
      break;
    case vireo::tvkeys::kRight: {
      // An empty or still loading list gives -1, so column 0 is already at the edge and Right is
      // refused. With 8 cards the last column is 7.
      const int last = focusedRow == 0   ? kLastHeaderColumn
                       : focusedRow == 1 ? static_cast<int>(castList.size()) - 1
                                         : static_cast<int>(relatedList.size()) - 1;
      if (focusedColumn >= last) {
        detail::playSound();
      } else {
        ++focusedColumn;
        scrollFocused();
      }
      break;
    }
    case vireo::tvkeys::kCentre:
      // A held OK acts once.
      if (play_rule::keyMayPlay(k)) ok();
      break;
    default:
      return false;
  }
  // Needed after a refused move too, because Up and Down may have reset the column.
  setState();
  return true;
}

void MovieState::ok() {
  if (focusedRow == 0) {
    switch (focusedColumn) {
      case 0: _goToPlayer(); break;
      case 1: _goToTrailer(); break;
      case 2: _addMylist(); break;
      case 3: _goToReview(); break;
      case 4: _goToComments(); break;
      case 5: _goToReviews(); break;
      default: break;
    }
  } else if (focusedRow == 1) {
    _goToActorDetail();
  } else if (focusedRow == 2) {
    _goToMovieDetail();
  }
}

// The callback holds copies of the poster and the player factory, not the page, so it depends on
// neither when playStep calls it.
void MovieState::_goToPlayer() {
  const Poster p = movie().poster;
  const auto player = flags_.player;
  playStep.play(
      navigator(), p.sources, [p, player](QList<Source> list) { return player(p, std::move(list)); },
      {QStringLiteral("No sources available for this movie."), true});
}

void MovieState::_goToTrailer() {
  // From OK the focus is on the button by definition; only a delayed tap can arrive here with the
  // focus elsewhere.
  if (flags_.trailerNeedsFocus && (focusedRow != 0 || focusedColumn != 1)) return;
  const Poster& p = movie().poster;
  if (p.trailer && p.trailer->url) play_rule::openLink(*p.trailer->url);
}

void MovieState::_addMylist() { navigator()->push(vireo::make<Login>(), vireo::Transition::ZeroLength); }

void MovieState::_goToReview() {
  const Poster& p = movie().poster;
  // A setting that was never stored counts as logged out and leads to the login page.
  if (vireo::Preferences::instance().getBool(QStringLiteral("LOGGED_USER")).value_or(false))
    navigator()->push(vireo::make<ReviewAdd>(QStringLiteral("movie"), static_cast<int>(p.id.value_or(0)),
                                             p.image.value_or(QString())),
                      vireo::Transition::ZeroLength);
  else
    navigator()->push(vireo::make<Login>(), vireo::Transition::ZeroLength);
}

void MovieState::_goToComments() {
  const Poster& p = movie().poster;
  navigator()->push(vireo::make<Comments>(static_cast<int>(p.id.value_or(0)), p.comment.value_or(false),
                                          p.title.value_or(QString()), p.cover.value_or(QString()),
                                          QStringLiteral("movie")),
                    vireo::Transition::ZeroLength);
}

void MovieState::_goToReviews() {
  const Poster& p = movie().poster;
  navigator()->push(vireo::make<Reviews>(static_cast<int>(p.id.value_or(0)), p.title.value_or(QString()),
                                         p.cover.value_or(QString()), QStringLiteral("movie")),
                    vireo::Transition::ZeroLength);
}

void MovieState::_goToActorDetail() {
  // The column is read when the action runs, which for a tap is 200 ms after the press, so it is
  // checked against the list as it stands then.
  if (castList.isEmpty() || focusedColumn < 0 || focusedColumn >= castList.size()) return;
  navigator()->push(vireo::make<ActorDetail>(castList.at(focusedColumn), movie().color), vireo::Transition::ZeroLength);
  focusNode->requestFocus();
}

// Serves OK only. A pointer tap on a related card goes through MoviesWidget::tapTarget() and does
// not consult flags_.relatedTarget.
void MovieState::_goToMovieDetail() {
  if (relatedList.isEmpty() || focusedColumn < 0 || focusedColumn >= relatedList.size()) return;
  navigator()->push(flags_.relatedTarget(movie().color, relatedList.at(focusedColumn)), vireo::Transition::ZeroLength);
  focusNode->requestFocus();
}

void MovieState::afterTap(const QString& target, int ms, void (MovieState::*action)()) {
  detail::afterTap(this, target, ms, [this, action] { (this->*action)(); });
}

void MovieState::tapPlay() {
  setState([this] {
    focusedRow = 0;
    focusedColumn = 0;
  });
  afterTap(QStringLiteral("play"), kButtonTapMs, &MovieState::_goToPlayer);
}

void MovieState::tapTrailer() {
  setState([this] {
    focusedRow = 0;
    focusedColumn = 1;
  });
  afterTap(QStringLiteral("trailer"), kButtonTapMs, &MovieState::_goToTrailer);
}

void MovieState::tapCast(int index) {
  setState([this, index] {
    focusedRow = 1;
    focusedColumn = index;
  });
  // The index is part of the target, so two quick taps on card 3 share "cast 3" and act once,
  // while card 4 has a target of its own.
  afterTap(QStringLiteral("cast %1").arg(index), kCastTapMs, &MovieState::_goToActorDetail);
}

// Returns false once it has replaced the routes itself, so that Back does not pop a page as well;
// true leaves the pop to the caller.
bool MovieState::onWillPop() {
  // Without a page to go back to (no home bound), Back pops as anywhere else.
  skin::ScreenPtr back = flags_.back(movie().color);
  if (!back) return true;
  navigator()->pushAndRemoveAll(std::move(back), vireo::Transition::ZeroLength);
  return false;
}
