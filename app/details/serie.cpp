/*
 * Draws a series page and steers it by remote keys, taps and Tab: a header with play and trailer
 * buttons, then rows for seasons, episodes, cast and related titles. The pair focusedRow and
 * focusedColumn says where the page's focus stands; keys, taps and traversal change it, and
 * build() pushes it into the row widgets. Playback reads seasonIndex and episodeIndex instead,
 * which can differ from that pair. Requests started one event-loop turn after initState fill the
 * lists. Chips and cards are reused while their row scrolls, so they hold an index and read the
 * rest back from the row.
 */
#include "details/serie.h"

#include <QFontInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <vireo/blur.h>
#include <vireo/focus.h>
#include <vireo/navigator.h>
#include <vireo/paint.h>
#include <vireo/print.h>
#include <vireo/star_bar.h>
#include <vireo/timers.h>
#include <vireo/traversal.h>

#include "Components/action_button.h"
#include "Components/icons.h"
#include "api/api_rest.h"
#include "skin/style.h"
#include "details/actor_detail.h"
#include "details/cast_widget.h"
#include "account/account_screens.h"
#include "details/detail_parts.h"
#include "details/movie.h"
#include "details/movies_widget.h"
#include "skin/skin_params.h"
#include "player/video_player.h"

namespace {
constexpr char32_t kFaBullhorn = 0xF0A1;
const QColor kPurple(0x9c, 0x27, 0xb0);
constexpr int kButtonTapMs = 100;
constexpr int kChipTapMs = 200;
constexpr int kEpisodeTapMs = 250;
constexpr int kCastTapMs = 200;
constexpr int kAppBarHeight = 56;

// What a key means to the page, so that handleKey needs one switch whichever key codes the skin
// reads.
enum class Act { None, Up, Down, Left, Right, Ok };

// Reads one of the event's two codes, as flags.androidKeys chooses, and does not fall back to the
// other. A key outside the table becomes None, which handleKey returns as unhandled.
Act actOf(const SerieFlags& flags, const vireo::KeyEvent& k) {
  if (flags.androidKeys) {
    switch (k.androidKeyCode) {
      case vireo::tvkeys::kUp: return Act::Up;
      case vireo::tvkeys::kDown: return Act::Down;
      case vireo::tvkeys::kLeft: return Act::Left;
      case vireo::tvkeys::kRight: return Act::Right;
      case vireo::tvkeys::kCentre: return Act::Ok;
      default: return Act::None;
    }
  }
  switch (k.key) {
    case vireo::LogicalKey::ArrowUp: return Act::Up;
    case vireo::LogicalKey::ArrowDown: return Act::Down;
    case vireo::LogicalKey::ArrowLeft: return Act::Left;
    case vireo::LogicalKey::ArrowRight: return Act::Right;
    case vireo::LogicalKey::Enter:
    case vireo::LogicalKey::Select: return Act::Ok;
    default: return Act::None;
  }
}

// Turns a left press and release on an item into onTap(index). Both events are consumed; other
// buttons and events return false and go on to the item. Qt sends the release to the widget that
// was pressed, so the rectangle test drops a release made after the pointer slid off. The index is
// read at the release because a reused item carries whatever index was bound last.
bool tapRelease(QObject* o, QEvent* e, const std::function<void(int)>& onTap) {
  if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonRelease) return false;
  auto* me = static_cast<QMouseEvent*>(e);
  auto* w = qobject_cast<QWidget*>(o);
  if (me->button() != Qt::LeftButton || !w) return false;
  if (e->type() == QEvent::MouseButtonRelease && w->rect().contains(me->position().toPoint()) && onTap)
    onTap(w->property("index").toInt());
  return true;
}

// A chip or card is a stop of the toolkit's traversal; a tap leaves the focus where it was.
QWidget* traversalStop(QWidget* item, QObject* row) {
  item->setFocusPolicy(Qt::TabFocus);
  item->installEventFilter(row);
  return item;
}

// A row item's tap, and the focus the traversal (Tab, Shift+Tab) gives it. Focus given back
// to it for any other reason (a page closing over it) must not take the page's focus off
// where the keys left it.
bool itemEvent(QObject* o, QEvent* e, const std::function<void(int)>& onTap, const std::function<void(int)>& onFocus) {
  if (e->type() == QEvent::Hide) {
    // A hidden item would pass its focus on as Tab does, and the next chip or card would
    // take the page's focus: the page's key listener holds it instead.
    auto* w = static_cast<QWidget*>(o);
    // Only the item that holds the focus needs this. The walk up the parents stops at the nearest
    // vireo::Focus, which is the page's listener_.
    if (vireo::currentFocusWidget(w) == w)
      for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* listener = qobject_cast<vireo::Focus*>(p)) {
          listener->setFocus(Qt::OtherFocusReason);
          break;
        }
  }
  if (e->type() == QEvent::FocusIn && onFocus) {
    const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
    if (why == Qt::TabFocusReason || why == Qt::BacktabFocusReason) onFocus(o->property("index").toInt());
  }
  // Hide and FocusIn also fall through to here and come back false, since tapRelease takes mouse
  // buttons only: the item still gets them.
  return tapRelease(o, e, onTap);
}
}  // namespace

// Sets just the two targets, so the other flags keep their member defaults. A target is called
// with the page's colour and the related title that was picked.
SerieFlags SerieFlags::classic() {
  SerieFlags f;
  f.serieTarget = [](QColor c, const Poster& p) { return vireo::make<Serie>(c, p); };
  f.movieTarget = [](QColor c, const Poster& p) { return vireo::make<Movie>(c, p); };
  return f;
}

// Starts from the defaults, not from classic(): logical keys, an app bar with a back arrow, and a
// back that pops one page. A sigma of 0 makes initState build no backdrop.
SerieFlags SerieFlags::korvane(Target serie, Target movie) {
  SerieFlags f;
  f.androidKeys = false;
  f.columnResetsOnSeasons = true;
  f.backReplacesAll = false;
  f.backdropSigma = 0;
  f.appBar = true;
  f.serieTarget = std::move(serie);
  f.movieTarget = std::move(movie);
  return f;
}

// Takes korvane's set and undoes two choices. Moving along the episodes no longer changes
// episodeIndex, so OK sets it just before playing; seasons that arrive no longer send the focus to
// column 0, though the column is still clamped.
SerieFlags SerieFlags::selectOnOk(Target serie, Target movie) {
  SerieFlags f = korvane(std::move(serie), std::move(movie));
  f.episodeFollowsFocus = false;
  f.columnResetsOnSeasons = false;
  return f;
}

// The genre fields read this->poster because the parameter of the same name has been moved from by
// then. Members are initialised in the order of their declaration, so poster must stay declared
// before them.
Serie::Serie(QColor color, Poster poster)
    : poster(std::move(poster)),
      genresText(detail::genresText(this->poster)),
      genresIds(detail::genresIds(this->poster)),
      color(color) {}

vireo::State* Serie::createState() const { return new SerieState(SerieFlags::classic()); }

SerieState::SerieState(SerieFlags flags) : flags_(std::move(flags)) {}

// Makes the widgets once; build() afterwards changes only what they show. The controllers and the
// focus node come first because the rows and the listener take them as arguments. The closing
// setState() shows the page before any answer has arrived.
void SerieState::initState() {
  // Every skin's series screen carries the same four fields.
  const auto& w = widget<Serie>();
  poster_ = w.poster;
  color_ = w.color;
  scrollControllerY = new vireo::AnimatedValue(0.0, this);
  castScrollController = new vireo::ItemScrollController(this);
  relatedScrollController = new vireo::ItemScrollController(this);
  episodeScrollController = new vireo::ItemScrollController(this);
  seasonScrollController = new vireo::ItemScrollController(this);
  focusNode = new vireo::FocusNode(this, QStringLiteral("serie"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  setPalette(pal);

  // Made before the listener: sibling widgets stack in the order of their creation, so the picture
  // lies beneath the rows.
  if (flags_.backdropSigma > 0) backdrop_ = detail::backdrop(poster_, flags_.backdropSigma, this);
  listener_ = new vireo::Focus(this, focusNode);
  listener_->setOnKey([this](const vireo::KeyEvent& k) { return handleKey(k); });
  rows_ = new detail::DetailRows(scrollControllerY, listener_);

  const skin::SeriePageLook& look = flags_.look;
  header_ = new detail::DetailHeader(poster_, w.genresText, false, rows_, flags_.absentFact);
  header_->setLook(look.header);
  header_->stars()->setStarSize(look.starPx);
  play_ = new detail::DetailButton(vireo::icons::playArrow, false, header_);
  play_->setObjectName(QStringLiteral("playButton"));
  play_->setOnTap([this] { tapPlay(); });
  trailer_ = new detail::DetailButton(kFaBullhorn, true, header_);
  trailer_->setObjectName(QStringLiteral("trailerButton"));
  trailer_->setText(QStringLiteral("Watch Trailer"));
  trailer_->setOnTap([this] { tapTrailer(); });
  for (detail::DetailButton* b : {play_, trailer_}) {
    b->setUnfocusedWhite(look.buttonRestWhite);
    b->setLook(look.header.button);
  }
  header_->buttons()->addWidget(play_);
  header_->buttons()->addWidget(trailer_);
  header_->buttons()->addStretch(1);
  rows_->addRow(header_);

  // Puts the widgets that stand in for one another, such as a loading view, a title and a list,
  // into one row of the page. Row numbers thus stay fixed whichever of them is visible. They
  // follow the addRow calls: header 0, seasons 1, episodes 2, cast 3, related 4. focusedRow uses
  // the same numbers, so a new band in between shifts all the row tests below.
  auto band = [this](std::initializer_list<QWidget*> children) {
    auto* b = new QWidget(rows_);
    auto* col = new QVBoxLayout(b);
    col->setContentsMargins(0, 0, 0, 0);
    for (QWidget* c : children) {
      c->setParent(b);
      col->addWidget(c);
    }
    rows_->addRow(b);
  };
  seasonTitle_ = new detail::RowTitle(QStringLiteral("No Seasons Available"), rows_);
  seasonLoadingView_ = new SeasonLoadingWidget(rows_);
  seasons_ = new SeasonChipRow(seasonScrollController, look, rows_);
  seasons_->setOnTap([this](int i) { tapSeason(i); });
  seasons_->setOnFocus([this](int i) { focusByTraversal(1, i); });
  band({seasonLoadingView_, seasonTitle_, seasons_});
  episodeTitle_ = new detail::RowTitle(QStringLiteral("No Episodes Available"), rows_);
  episodes_ = new EpisodeRow(episodeScrollController, look, rows_);
  episodes_->setOnTap([this](int i) { tapEpisode(i); });
  episodes_->setOnFocus([this](int i) { focusByTraversal(2, i); });
  band({episodeTitle_, episodes_});
  castTitle_ = new detail::RowTitle(QStringLiteral("Full Cast & Crew"), rows_);
  for (detail::RowTitle* t : {seasonTitle_, episodeTitle_, castTitle_})
    t->setLook(look.rowTitlePx, look.rowTitleWeight, look.rowTitleRestWhite);
  castLoadingView_ = new CastLoadingWidget(rows_);
  castRow_ = new CastRow(3, castScrollController, rows_);
  castRow_->setOnTap([this](int i) { tapCast(i); });
  band({castTitle_, castLoadingView_, castRow_});
  relatedLoadingView_ = new RelatedLoadingWidget(rows_);
  related_ = new MoviesWidget(QStringLiteral("Related Series"), {}, 13, focusedRow, focusedColumn, 4,
                              relatedScrollController, color_, rows_);
  band({relatedLoadingView_, related_});

  if (flags_.appBar) {
    back_ = new ActionButton(icons::kArrowBack, 24, this);
    back_->setObjectName(QStringLiteral("backButton"));
    // The page's own keys move its focus pair; the arrow is for taps, Escape goes back.
    back_->setFocusPolicy(Qt::NoFocus);
    back_->setOnPressed([this] {
      if (navigator()) navigator()->maybePop();
    });
    // The listener fills the whole page, so the arrow has to stand above it to receive taps.
    back_->raise();
  }

  // A zero delay runs this on the next turn of the event loop, once initState has returned.
  vireo::Timer::singleShot(this, 0, [this] {
    focusNode->requestFocus();
    _getRelatedList();
    _getCastList();
    _getSeasons();
  });
  setState();
}

// The null tests cover a resize that comes before initState has made the children, and the two
// widgets that depend on a flag, backdrop_ and back_.
void SerieState::resizeEvent(QResizeEvent* e) {
  vireo::State::resizeEvent(e);
  if (backdrop_) backdrop_->setGeometry(rect());
  if (listener_) listener_->setGeometry(rect());
  // The app bar keeps its own band; the rows scroll under it, never behind it.
  if (rows_) rows_->setGeometry(rect().adjusted(0, back_ ? kAppBarHeight : 0, 0, 0));
  if (back_) back_->move(8, (kAppBarHeight - back_->height()) / 2);
  // A description that is never cut makes the header as tall as it needs.
  if (header_) header_->setFixedHeight(std::max({360, height() * 62 / 100, header_->neededHeight(width())}));
}

// True when the selected season exists and has an episode. headerLabel and _goToPlayer rely on it
// before they call at() and first(), which must not run on a bad index or an empty list.
bool SerieState::headerPlays() const {
  return seasonIndex >= 0 && seasonIndex < seasonList.size() && !seasonList.at(seasonIndex).episodes.isEmpty();
}

// The button names the episode that _goToPlayer starts, the first of the selected season. With
// seasonIndex 1 and both titles missing it reads "Season 2 | Episode 1".
QString SerieState::headerLabel() const {
  if (!headerPlays()) return QString();
  // Empty titles stay empty; only missing ones have stand-ins.
  const Season& s = seasonList.at(seasonIndex);
  const QString season = s.title.value_or(QStringLiteral("Season %1").arg(seasonIndex + 1));
  const Episode& e = s.episodes.first();
  const QString episode = e.title.value_or(QStringLiteral("Episode 1"));
  return season + QStringLiteral(" | ") + episode;
}

// Copies the page's state into the widgets that initState made and creates none itself. It has to
// set every row again, because any change of the focus pair can move a highlight from one row to
// another.
void SerieState::build() {
  if (!header_) return;
  play_->setVisible(headerPlays());
  if (headerPlays()) play_->setText(headerLabel());
  play_->setFocusedLook(focusedRow == 0 && focusedColumn == 0);
  trailer_->setFocusedLook(focusedRow == 0 && focusedColumn == 1);

  // The "No Seasons Available" title waits for the loading to end; until then the loading view
  // stands in its place.
  const bool noSeasons = !seasonsLoading && seasonList.isEmpty();
  seasonLoadingView_->setVisible(seasonsLoading);
  seasonTitle_->setVisible(noSeasons);
  seasonTitle_->setHighlighted(focusedRow == 1);
  seasons_->setVisible(!seasonsLoading && !seasonList.isEmpty());
  seasons_->setValues(seasonList, focusedRow, focusedColumn, seasonIndex);

  episodeTitle_->setVisible(seasonList.isEmpty());
  episodeTitle_->setHighlighted(focusedRow == 2);
  episodes_->setVisible(!seasonList.isEmpty());
  // QList shares its data on copy, so this copy keeps the pointer of the season's own list.
  // EpisodeRow::setValues compares that pointer, and a mere focus move therefore does not reset
  // the cards.
  const QList<Episode> episodes =
      seasonIndex >= 0 && seasonIndex < seasonList.size() ? seasonList.at(seasonIndex).episodes : QList<Episode>{};
  episodes_->setValues(episodes, focusedRow, focusedColumn);

  castTitle_->setHighlighted(focusedRow == 3);
  castLoadingView_->setVisible(castLoading);
  castRow_->setVisible(!castLoading);
  castRow_->setFixedHeight(CastWidget::kHeight);
  castRow_->setValues(castList, focusedColumn, focusedRow);
  relatedLoadingView_->setVisible(relatedLoading);
  related_->setVisible(!relatedLoading);
  related_->setValues(QStringLiteral("Related Series"), relatedList, focusedRow, focusedColumn, relatedScrollController);
}

// Once there are seasons, the choice goes back to the first season and its first episode; an empty
// answer leaves both indices alone. The column is then clamped for the rows below the header. The
// inner max matters for an empty row: lastColumn() is -1 there, and std::clamp must not get an
// upper bound below its lower one.
vireo::Step<> SerieState::_getSeasons() {
  auto request = [this] { return apiRest::getSeasonsBySerie(poster_.id.value_or(0), this); };
  return detail::reloadList<Season>(this, seasonList, seasonsLoading, request, [this] {
    if (!seasonList.isEmpty()) {
      seasonIndex = 0;
      episodeIndex = 0;
      if (flags_.columnResetsOnSeasons) focusedColumn = 0;
    }
    // The focus may stand on a row whose length just changed.
    if (focusedRow > 0) focusedColumn = std::clamp(focusedColumn, 0, std::max(0, lastColumn()));
  });
}

vireo::Step<> SerieState::_getCastList() {
  auto request = [this] { return apiRest::geCastByPoster(poster_.id.value_or(0), this); };
  return detail::reloadList<Actor>(this, castList, castLoading, request);
}

vireo::Step<> SerieState::_getRelatedList() {
  auto request = [this] { return apiRest::getMoviesByGenres(widget<Serie>().genresIds, this); };
  return detail::reloadList<Poster>(this, relatedList, relatedLoading, request);
}

// The highest column the focused row can hold: 3 seasons give 2. An empty row gives -1, so in
// handleKey column 0 already counts as the end and Right does not move. Callers that need a real
// column must raise the result to 0, as _getSeasons does.
int SerieState::lastColumn() const {
  switch (focusedRow) {
    case 0: return kLastHeaderColumn;
    case 1: return static_cast<int>(seasonList.size()) - 1;
    case 2:
      return seasonIndex >= 0 && seasonIndex < seasonList.size()
                 ? static_cast<int>(seasonList.at(seasonIndex).episodes.size()) - 1
                 : -1;
    case 3: return static_cast<int>(castList.size()) - 1;
    default: return static_cast<int>(relatedList.size()) - 1;
  }
}

void SerieState::_scrollToIndexY(int row) { rows_->scrollToRow(row); }

void SerieState::_scrollToIndexSeason(int column) {
  if (!seasonList.isEmpty()) detail::scrollRowTo(seasonScrollController, column, 0.05);
}

void SerieState::_scrollToIndexEpisode(int column) {
  if (!seasonList.isEmpty()) detail::scrollRowTo(episodeScrollController, column, 0.05);
}

void SerieState::_scrollToIndexCats(int column) { detail::scrollRowTo(castScrollController, column, 0.05); }
void SerieState::_scrollToIndexSerie(int column) { detail::scrollRowTo(relatedScrollController, column, 0.04); }

// Brings the focused column into view in its own row. The header, row 0, has no sideways
// scrolling.
void SerieState::scrollFocusedRow() {
  switch (focusedRow) {
    case 1: _scrollToIndexSeason(focusedColumn); break;
    case 2: _scrollToIndexEpisode(focusedColumn); break;
    case 3: _scrollToIndexCats(focusedColumn); break;
    case 4: _scrollToIndexSerie(focusedColumn); break;
    default: break;
  }
}

// Returns true for a key the page has dealt with and false for a release or an unmapped key. Arrow
// presses are taken whether or not the key is held, so holding one keeps moving the focus. Moves
// change the pair first and scroll afterwards, since the scroll helpers read the new values.
bool SerieState::handleKey(const vireo::KeyEvent& k) {
  if (!k.isDown) return false;
  const Act act = actOf(flags_, k);
  if (act == Act::None) return false;
  switch (act) {
    case Act::Up:
    case Act::Down: {
      const bool up = act == Act::Up;
      // Up and Down start the new row at its first item. At the edges, Up on row 0 or Down on row
      // 4, the row stays and the sound plays, but the column still returns to 0 and the row
      // scrolls back with it.
      focusedColumn = 0;
      if (focusedRow == (up ? 0 : 4)) {
        detail::playSound();
      } else {
        focusedRow += up ? -1 : 1;
        // The season chips sit right under the header: the page stays at its top.
        _scrollToIndexY(focusedRow == 1 ? 0 : focusedRow);
        // Entering the episodes counts as focusing the first card, so episodeIndex must agree with
        // column 0.
        if (focusedRow == 2 && flags_.episodeFollowsFocus) episodeIndex = 0;
      }
      scrollFocusedRow();
      break;
    }
    case Act::Left:
      // Without seasons the play button at column 0 is hidden, which makes the trailer button the
      // leftmost stop. The key is swallowed with no move, sound or repaint.
      if (seasonList.isEmpty() && focusedRow == 0 && focusedColumn == 1) return true;
      if (focusedColumn == 0) {
        detail::playSound();
      } else {
        --focusedColumn;
        scrollFocusedRow();
        if (focusedRow == 2 && flags_.episodeFollowsFocus) episodeIndex = focusedColumn;
      }
      break;
    case Act::Right:
      // Without seasons this row shows a title and no cards, so Right is silent here instead of
      // playing the end-of-row sound.
      if (focusedRow == 2 && seasonList.isEmpty()) break;
      // The test is >= and not == because lastColumn() is -1 for an empty row.
      if (focusedColumn >= lastColumn()) {
        detail::playSound();
      } else {
        ++focusedColumn;
        scrollFocusedRow();
        if (focusedRow == 2 && flags_.episodeFollowsFocus) episodeIndex = focusedColumn;
      }
      break;
    case Act::Ok:
      // A held OK acts once.
      if (play_rule::keyMayPlay(k)) _handleRemoteOK();
      break;
    case Act::None: break;
  }
  setState();
  return true;
}

// Chooses the action from the focus pair. okBusy drops a call that comes in while this one is
// still running; it is cleared before returning, so it does not hold back later presses.
void SerieState::_handleRemoteOK() {
  if (okBusy) return;
  okBusy = true;
  if (focusedRow == 0) {
    if (focusedColumn == 0) _goToPlayer();
    else if (focusedColumn == 1) _goToTrailer();
    else if (focusedColumn == 2) _addMylist();
  } else if (focusedRow == 1) {
    _selectSeason();
  } else if (focusedRow == 2) {
    // Here moving along the row has left episodeIndex alone, so it is taken from the focus now: OK
    // on column 4 plays the episode at index 4.
    if (!flags_.episodeFollowsFocus) episodeIndex = focusedColumn;
    _goToPlayerEpisode();
  } else if (focusedRow == 3) {
    _goToActorDetail();
  } else if (focusedRow == 4) {
    _goToSerieDetail();
  }
  okBusy = false;
  setState();
}

// Starts the first episode of the selected season, whichever episode was chosen before, so that it
// matches the button's label. An episode without sources prints a line and opens nothing.
void SerieState::_goToPlayer() {
  if (!headerPlays()) return;
  episodeIndex = 0;
  playSources = seasonList.at(seasonIndex).episodes.first().sources;
  if (playSources.isEmpty()) {
    vireo::print(QStringLiteral("No sources available for this episode."));
    return;
  }
  _playSource();
}

// Makes the focused chip the selected season; build() then shows that season's episodes.
// episodeIndex returns to 0 because an index kept from a longer season could lie past the end of
// this one.
void SerieState::_selectSeason() {
  if (focusedColumn < 0 || focusedColumn >= seasonList.size()) return;
  seasonIndex = focusedColumn;
  episodeIndex = 0;
  setState();
}

// Plays the episode that seasonIndex and episodeIndex name. episodeIndex is optional, and its bare
// mention in the condition asks whether it is set, not whether it is nonzero, so episode 0 passes.
// Callers may leave range checks to this method.
void SerieState::_goToPlayerEpisode() {
  if (!seasonList.isEmpty() && seasonIndex >= 0 && seasonIndex < seasonList.size() && episodeIndex &&
      *episodeIndex >= 0 && *episodeIndex < seasonList.at(seasonIndex).episodes.size()) {
    const QList<Source>& sources = seasonList.at(seasonIndex).episodes.at(*episodeIndex).sources;
    if (sources.isEmpty()) {
      vireo::print(QStringLiteral("No sources available"));
      return;
    }
    playSources = sources;
    _playSource();
    return;
  }
  vireo::print(QStringLiteral("Invalid episode selection"));
}

// Copies the state into locals so that the lambda captures values and not the page itself. The
// player then gets the season and episode chosen at this moment, even if the page's own choice
// changes before the lambda runs.
void SerieState::_playSource() {
  const Poster p = poster_;
  const std::optional<int> episode = episodeIndex;
  const int season = seasonIndex;
  const QList<Season> seasons = seasonList;
  playStep.play(
      navigator(), playSources,
      [=](QList<Source> list) {
        return vireo::make<VideoPlayer2>(0, std::move(list), QString::number(p.id.value_or(0)), p, episode, season,
                                         seasons);
      },
      {QString(), true});
  setState();
}

// Also runs as the delayed part of a cast tap, when keys may have moved the focus meanwhile. The
// row and column are therefore tested again, and it is the member focused by then that opens.
void SerieState::_goToActorDetail() {
  if (focusedRow != 3 || castList.isEmpty() || focusedColumn < 0 || focusedColumn >= castList.size()) return;
  navigator()->push(vireo::make<ActorDetail>(castList.at(focusedColumn), color_), vireo::Transition::ZeroLength);
  focusNode->requestFocus();
}

// A related title of type "serie" opens through serieTarget and any other through movieTarget, so
// each skin leads to its own pages. A target left empty opens nothing.
void SerieState::_goToSerieDetail() {
  if (focusedRow != 4 || relatedList.isEmpty() || focusedColumn < 0 || focusedColumn >= relatedList.size()) return;
  const Poster& p = relatedList.at(focusedColumn);
  const auto& target = p.type == QStringLiteral("serie") ? flags_.serieTarget : flags_.movieTarget;
  if (target) navigator()->push(target(color_, p), vireo::Transition::ZeroLength);
  focusNode->requestFocus();
}

void SerieState::_addMylist() { navigator()->push(vireo::make<Login>(), vireo::Transition::ZeroLength); }

// Needs both the trailer and its url; when either is missing, nothing opens.
void SerieState::_goToTrailer() {
  if (focusedRow != 0 || focusedColumn != 1) return;
  if (poster_.trailer && poster_.trailer->url) play_rule::openLink(*poster_.trailer->url);
}

// The tap methods share one pattern: the focus pair moves at once, so the highlight follows the
// finger, and the action comes `ms` later. State may change in that gap, so an action has to check
// what it uses again.
void SerieState::afterTap(const QString& target, int ms, std::function<void()> action) {
  detail::afterTap(this, target, ms, std::move(action));
}

void SerieState::tapPlay() {
  setState([this] {
    focusedRow = 0;
    focusedColumn = 0;
  });
  afterTap(QStringLiteral("play"), kButtonTapMs, [this] { _goToPlayer(); });
}

void SerieState::tapTrailer() {
  setState([this] {
    focusedRow = 0;
    focusedColumn = 1;
  });
  afterTap(QStringLiteral("trailer"), kButtonTapMs, [this] { _goToTrailer(); });
}

void SerieState::tapSeason(int index) {
  setState([this, index] {
    focusedRow = 1;
    focusedColumn = index;
  });
  afterTap(QStringLiteral("season %1").arg(index), kChipTapMs, [this, index] {
    // The index was captured at the tap, and the list may have become shorter by the time this
    // runs.
    if (index >= seasonList.size()) return;
    setState([this, index] {
      seasonIndex = index;
      episodeIndex = 0;
    });
  });
}

// Brings the focus pair to the chip or card that Tab reached. Unlike the arrow keys, Tab on a chip
// also selects its season at once, and Tab on a card sets episodeIndex even where
// episodeFollowsFocus is off.
void SerieState::focusByTraversal(int row, int index) {
  const bool season = row == 1;
  qsizetype count = seasonList.size();
  // While the condition is evaluated, count still holds the number of seasons. With no valid
  // season it becomes 0, so the test below turns every index away.
  if (!season) count = seasonIndex >= 0 && seasonIndex < count ? seasonList.at(seasonIndex).episodes.size() : 0;
  if (index < 0 || index >= count) return;
  setState([this, row, index, season] {
    focusedRow = row;
    focusedColumn = index;
    if (season) seasonIndex = index;
    else episodeIndex = index;
  });
}

void SerieState::tapEpisode(int index) {
  setState([this, index] {
    focusedRow = 2;
    focusedColumn = index;
  });
  // Sets episodeIndex without a range test because _goToPlayerEpisode makes one before it reads
  // the episode.
  afterTap(QStringLiteral("episode %1").arg(index), kEpisodeTapMs, [this, index] {
    episodeIndex = index;
    setState();
    _goToPlayerEpisode();
  });
}

void SerieState::tapCast(int index) {
  setState([this, index] {
    focusedRow = 3;
    focusedColumn = index;
  });
  afterTap(QStringLiteral("cast %1").arg(index), kCastTapMs, [this] { _goToActorDetail(); });
}

// True lets the ordinary pop go ahead. With backReplacesAll the whole stack is replaced by the
// home screen instead, and false keeps a pop from following on top of that.
bool SerieState::onWillPop() {
  if (!flags_.backReplacesAll) return true;
  if (skin::ScreenPtr home = skin::appRoutes().forBar(skin::BarTarget::Home, color_))
    navigator()->pushAndRemoveAll(std::move(home), vireo::Transition::ZeroLength);
  return false;
}

// ---- season chips and episode cards

namespace {
// Between a chip's edge and its name.
constexpr qreal kChipPadX = 20;
// Between a card's edges and its texts.
constexpr qreal kCardPad = 12;
constexpr qreal kCardRadius = 10;

// Turns a percentage into an alpha of 0 to 255, so percent must lie between 0 and 100: 40 gives 40
// * 255 / 100 = 102.
QColor glow(int percent) {
  QColor c = kPurple;
  c.setAlpha(percent * 255 / 100);
  return c;
}

// A border of `width` drawn inside `box`.
void strokeInside(QPainter& p, const QRectF& box, qreal radius, const QColor& color, qreal width) {
  // QPainter centres a stroke on its path. Moving the path in by half the width puts the outer
  // edge on the box: a width of 2 in a box of 40 by 20 strokes a path of 38 by 18. The radius
  // shrinks by the same half to keep the corners parallel, and max stops it at 0.
  const qreal h = width / 2;
  p.setPen(QPen(color, width));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(box.adjusted(h, h, -h, -h), std::max<qreal>(0, radius - h), std::max<qreal>(0, radius - h));
}
}  // namespace

// One reusable chip. It keeps just its index and asks the row for name and marks when it paints,
// so a focus move needs no data passed down, only another bind. The row must outlive its chips.
class SeasonChip : public QWidget {
 public:
  SeasonChip(SeasonChipRow* row, QWidget* parent) : QWidget(parent), row_(row) {}
  // What the chip shows; a bind that leaves it the same repaints nothing.
  QString look() const {
    const int i = property("index").toInt();
    return row_->nameAt(i) + QLatin1Char('\n') + QString::number(row_->marked(i)) + QString::number(row_->filled(i));
  }
  void bind(int index) {
    setProperty("index", index);
    // shown_ is written while painting, so this compares with what is on the screen and not with
    // the previous bind.
    if (look() != shown_) update();
  }

 protected:

  void paintEvent(QPaintEvent*) override {
    const int i = property("index").toInt();
    if (i < 0 || i >= row_->seasons().size()) return;
    QPainter p(this);
    // The same text serves as the layer's key, so anything new that changes the drawing must also
    // go into look(), or the old picture stays.
    shown_ = look();
    layer_.paint(p, this, shown_, [&](QPainter& lp) { paintChip(lp, i); });
  }

 private:
  void paintChip(QPainter& p, int i) {
    const skin::SeriePageLook& look = row_->look();
    p.setRenderHint(QPainter::Antialiasing);
    // The widget is wider and higher than the chip by the margins, which leave room for the glow.
    const QRectF box(SeasonChipRow::kMarginX, (height() - look.chipHeight) / 2.0, width() - 2 * SeasonChipRow::kMarginX,
                     look.chipHeight);
    const qreal r = look.chipRadius;
    const bool marked = row_->marked(i);
    const bool filled = row_->filled(i);
    // The glow goes down first so that the fill covers its inner part. The borders come after the
    // fill, and the purple one of a marked chip takes the place of the resting border.
    if (marked) vireo::paintShadow(p, box, r, glow(look.chipGlowPercent), look.chipGlowBlur);
    p.setPen(Qt::NoPen);
    p.setBrush(filled ? QColor(Qt::white) : skin::white(look.chipRestWhite));
    p.drawRoundedRect(box, r, r);
    if (marked) strokeInside(p, box, r, kPurple, 2);
    else if (look.chipRestBorder > 0) strokeInside(p, box, r, skin::white(look.chipRestBorderWhite), look.chipRestBorder);
    const QFont f = row_->chipFont();
    const qreal textH = QFontMetricsF(f).height();
    skin::paintText(p, QRectF(box.left(), box.center().y() - textH / 2, box.width(), textH), row_->nameAt(i), f,
                    filled ? QColor(Qt::black) : QColor(Qt::white), 1, Qt::AlignHCenter);
  }

  SeasonChipRow* row_;
  QString shown_;
  vireo::PaintLayer layer_;
};

SeasonChipRow::SeasonChipRow(vireo::ItemScrollController* controller, const skin::SeriePageLook& look, QWidget* parent)
    : QWidget(parent), look_(look), list_(new vireo::ItemList(vireo::Axis::Horizontal, this)) {
  setObjectName(QStringLiteral("seasonRow"));
  setFixedHeight(look_.chipHeight + 2 * kMarginY);
  // Each name gets its own width, so the list asks for it per index. The margins on both sides
  // must match the ones paintChip takes off again.
  list_->setItemExtents([this](int index) { return chipWidth(index) + 2.0 * kMarginX; });
  // The chip starts kMarginX inside its item, so the padding is shorter by as much and the visible
  // edge falls on rowInset.
  list_->setPadding(look_.rowInset - kMarginX, 40);
  // The first function makes an item, the second binds it to an index. The static_cast holds
  // because this list is given no other kind of widget.
  list_->setDelegate([this](QWidget* parent) -> QWidget* { return traversalStop(new SeasonChip(this, parent), this); },
                     [](QWidget* w, int index) { static_cast<SeasonChip*>(w)->bind(index); });
  list_->setController(controller);
}

QFont SeasonChipRow::chipFont() const { return skin::textFont(14, look_.chipTextWeight); }

QString SeasonChipRow::nameAt(int index) const {
  if (index < 0 || index >= seasons_.size()) return {};
  return seasons_.at(index).title.value_or(QStringLiteral("Season %1").arg(index + 1));
}

int SeasonChipRow::chipWidth(int index) const {
  // The whole name, in whatever script: no chip cuts it.
  const qreal name = QFontMetricsF(chipFont()).horizontalAdvance(nameAt(index));
  // The width is measured in the font that paintChip uses, and the two must stay the same. A name
  // 83.2 wide gives 123.2 with the padding, rounded up to 124, plus one spare pixel: 125.
  return static_cast<int>(std::ceil(name + 2 * kChipPadX)) + 1;
}

void SeasonChipRow::setValues(const QList<Season>& seasons, int focusedRow, int focusedColumn, int selected) {
  focusedRow_ = focusedRow;
  focusedColumn_ = focusedColumn;
  selected_ = selected;
  // Compares the lists by data pointer and size, without looking at the elements. This works
  // because seasons_ shares the data and keeps it alive: a different list cannot turn up at the
  // same address, and changing a shared list gives it new data.
  if (seasons.constData() != seasons_.constData() || seasons.size() != seasons_.size()) {
    seasons_ = seasons;
    list_->resetItems(static_cast<int>(seasons_.size()));
  }
  // Runs for an unchanged list too, since the focus or the selected season may have moved and the
  // chips must be bound again to show it.
  list_->refresh();
}

QWidget* SeasonChipRow::chipAt(int index) const { return list_->itemWidget(index); }
void SeasonChipRow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  list_->setGeometry(rect());
}
// A left press or release ends here; whatever itemEvent does not take goes on to the item.
bool SeasonChipRow::eventFilter(QObject* o, QEvent* e) {
  return itemEvent(o, e, onTap_, onFocus_) || QWidget::eventFilter(o, e);
}

namespace {
// One reusable episode card. bind() settles the picture, the focus mark and the text key;
// paintEvent() then lays cached layers over each other. mark_ runs from 0 to 1 and is the opacity
// of glow and ring.
class EpisodeCard : public QWidget {
 public:
  EpisodeCard(EpisodeRow* row, QWidget* parent) : QWidget(parent), row_(row), mark_(0.0, this) {
    setFixedSize(row->look().episodeCard + QSize(2, 2) * EpisodeRow::kMargin);
    mark_.setOnChange([this](double) { update(); });
  }
  void bind(int index) {
    // A property that was never set reads as 0, so bound_ is needed to tell a fresh card from one
    // already bound to index 0.
    const bool same = property("index").toInt() == index && bound_;
    setProperty("index", index);
    bound_ = true;
    if (index < 0 || index >= row_->episodes().size()) return;
    const Episode& e = row_->episodes().at(index);
    // The card is reused as the row scrolls: each bind says again whose picture it shows.
    const bool own = e.image && !e.image->isEmpty();
    const QString src = own ? *e.image : row_->look().episodePlaceholder;
    if (own) image_.setSource(src);
    else image_.setAsset(src);
    // On the same index the mark fades in or out. A card taken over for another index jumps, or it
    // would show the end of a fade that belonged to the previous episode.
    const double target = row_->marked(index) ? 1.0 : 0.0;
    if (same) mark_.animateTo(target, 200);
    else mark_.jumpTo(target);
    // A focus move elsewhere leaves this card as it is: only a new episode repaints it
    // (the mark repaints itself as it fades).
    const QString content = src + QLatin1Char('\n') + e.title.value_or(QString()) + QLatin1Char('\n') + e.description;
    // The same index can hold another episode after a change of season. The content test catches
    // that case, which the index alone would miss.
    if (!same || content != content_) update();
    content_ = content;
  }
  int textDraws() const { return texts_.drawn(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    const int i = property("index").toInt();
    if (i < 0 || i >= row_->episodes().size()) return;
    const Episode& e = row_->episodes().at(i);
    const skin::SeriePageLook& look = row_->look();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(QPointF(EpisodeRow::kMargin, EpisodeRow::kMargin), QSizeF(look.episodeCard));
    const double m = mark_.value();
    // The glow under the card and the ring over it are drawn once per card size and copied
    // at the mark's opacity while it fades: a blurred glow and a round stroke drawn afresh
    // cost a scrolling row most of its frame.
    const qreal dpr = devicePixelRatioF();
    const int border = look.episodeFocusBorder;
    // The key names the values this drawing depends on; size and pixel ratio are passed beside it.
    // Cards that agree on all of them can share one glow.
    const QString glowKey = QStringLiteral("episode glow %1 %2").arg(look.episodeGlowPercent).arg(look.episodeGlowBlur);
    if (m > 0)
      vireo::copyLayer(p,
                       vireo::sharedLayer(glowKey, size(), dpr,
                                          [&](QPainter& lp) {
                                            vireo::paintShadow(lp, box, 10, glow(look.episodeGlowPercent),
                                                               look.episodeGlowBlur);
                                          }),
                       m);
    // The card moves with its row: drawn once per picture and episode, then copied. Its
    // picture comes rounded from the decoder and its texts from a layer of their own, so a
    // picture's arrival costs copies, not clipped blends and text layout.
    body_.paint(p, this, image_.look() + QLatin1Char('\n') + content_, [&](QPainter& lp) {
      // Inside the body the order is from the bottom up: a faint base, the picture, a black veil,
      // then the texts. The veil keeps light text readable on a bright picture. The keys carry the
      // card's size because the box is drawn from it.
      const QString at = QStringLiteral("%1x%2").arg(look.episodeCard.width()).arg(look.episodeCard.height());
      vireo::copyLayer(lp, vireo::sharedLayer(QStringLiteral("episode blank ") + at, size(), dpr, [&](QPainter& sp) {
        roundedFill(sp, box, skin::white(10));
      }));
      image_.paintRounded(lp, box, kCardRadius, vireo::ImageFit::Cover, this);
      vireo::copyLayer(lp, vireo::sharedLayer(QStringLiteral("episode veil %1 ").arg(look.episodeVeilBlack) + at, size(),
                                              dpr, [&](QPainter& sp) { roundedFill(sp, box, skin::black(look.episodeVeilBlack)); }));
      texts_.paint(lp, this, content_, [&](QPainter& tp) { paintTexts(tp, box, e); });
    });
    // The ring comes last so that neither picture nor veil covers it. An unmarked card, with m at
    // 0, skips the copy.
    if (m > 0)
      vireo::copyLayer(p, vireo::sharedLayer(QStringLiteral("episode ring %1").arg(border), size(), dpr, [&](QPainter& lp) {
        strokeInside(lp, box, 10, kPurple, border);
      }), m);
  }

 private:
  static void roundedFill(QPainter& p, const QRectF& box, const QColor& c) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(box, kCardRadius, kCardRadius);
  }

  void paintTexts(QPainter& p, const QRectF& box, const Episode& e) {
    const skin::SeriePageLook& look = row_->look();
    p.setRenderHint(QPainter::Antialiasing);
    // The title and up to five lines of description, standing on the card's foot.
    const QFont titleFont = skin::textFont(look.episodeTitlePx, look.episodeTitleWeight);
    const QFont textFont = skin::textFont(look.episodeTextPx);
    const qreal titleH = QFontMetricsF(titleFont).height();
    // A positive line height is a factor of the font's pixel size: 1.4 at 13 pixels gives 18.2.
    // Otherwise the font's own height counts.
    const qreal lineH = look.episodeTextLineHeight > 0 ? look.episodeTextLineHeight * QFontInfo(textFont).pixelSize()
                                                       : QFontMetricsF(textFont).height();
    const qreal width = box.width() - 2 * kCardPad;
    // The limit of 5 must equal the one given to paintText below, or the space reserved and the
    // lines drawn would differ.
    const int lines = skin::textLines(e.description, textFont, width, 5);
    // Worked out upwards from the foot, so a short description moves the title down. With the foot
    // at 200, three lines of 18 and a title of 24, top is 200 - 12 - 54 - 24 = 110.
    const qreal top = box.bottom() - kCardPad - lines * lineH - titleH;
    skin::paintText(p, QRectF(box.left() + kCardPad, top, width, titleH), e.title.value_or(QString()), titleFont,
                    Qt::white, 1);
    skin::paintText(p, QRectF(box.left() + kCardPad, top + titleH, width, lines * lineH), e.description, textFont,
                    skin::white(look.episodeTextWhite), 5, Qt::AlignLeft, look.episodeTextLineHeight);
  }

  EpisodeRow* row_;
  bool bound_ = false;
  QString content_;
  vireo::AnimatedValue mark_;
  vireo::ImagePainter image_;
  vireo::PaintLayer body_;
  vireo::PaintLayer texts_;
};
}  // namespace

EpisodeRow::EpisodeRow(vireo::ItemScrollController* controller, const skin::SeriePageLook& look, QWidget* parent)
    : QWidget(parent), look_(look), list_(new vireo::ItemList(vireo::Axis::Horizontal, this)) {
  setObjectName(QStringLiteral("episodeRow"));
  setFixedHeight(look_.episodeCard.height() + 2 * kMargin);
  // The cards share one width, so a single extent does, unlike the chips.
  list_->setItemExtent(look_.episodeCard.width() + 2 * kMargin);
  list_->setPadding(look_.rowInset - kMargin, 40);
  list_->setDelegate([this](QWidget* parent) -> QWidget* { return traversalStop(new EpisodeCard(this, parent), this); },
                     [](QWidget* w, int index) { static_cast<EpisodeCard*>(w)->bind(index); });
  list_->setController(controller);
}

void EpisodeRow::setValues(const QList<Episode>& episodes, int focusedRow, int focusedColumn) {
  focusedRow_ = focusedRow;
  focusedColumn_ = focusedColumn;
  // The same pointer test as for the chips. Choosing another season hands over that season's own
  // list, whose pointer differs, so the cards are reset.
  if (episodes.constData() != episodes_.constData() || episodes.size() != episodes_.size()) {
    episodes_ = episodes;
    list_->resetItems(static_cast<int>(episodes_.size()));
  }
  list_->refresh();
}

QWidget* EpisodeRow::cardAt(int index) const { return list_->itemWidget(index); }
// Gives how often the card's text layer has been drawn, or -1 when no card stands for this index:
// dynamic_cast turns a null widget into null as well.
int EpisodeRow::textDrawsAt(int index) const {
  const auto* card = dynamic_cast<const EpisodeCard*>(list_->itemWidget(index));
  return card ? card->textDraws() : -1;
}
void EpisodeRow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  list_->setGeometry(rect());
}
bool EpisodeRow::eventFilter(QObject* o, QEvent* e) {
  return itemEvent(o, e, onTap_, onFocus_) || QWidget::eventFilter(o, e);
}
