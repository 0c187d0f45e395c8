// The second player page's overlays on a clock the test moves: the 5 s hide timer, taps
// and keys on hidden controls, the series lock with its 3 s unlock panel, the speed
// dialog, which episode "next" opens, the time texts, and the seeks the slider asks for.
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include <vireo/dialog.h>
#include <vireo/timers.h>

#include "Components/action_button.h"
#include "player_env.h"
#include "player/player_controls.h"
#include "player/windows_controls.h"

namespace {

using testenv::focusedName;

class Overlay : public ::testing::Test {
 protected:
  void SetUp() override {
    vireo::detail::setExtraOption(QStringLiteral("ao"), QStringLiteral("null"));
    vireo::AnimatedValue::setAnimationsEnabled(false);
    // A page on a navigator, as the player page is: the keys take their usual way.
    window = std::make_unique<ptest::Window>();
    host = window->nav->topState();
    vireo::PlayerConfiguration c;
    c.vo = QStringLiteral("null");
    player = new vireo::VideoPlayer(c, host);
  }
  void TearDown() override {
    window.reset();
    vireo::AnimatedValue::setAnimationsEnabled(true);
  }

  template <class W>
  W* place(W* overlay) {
    overlay->setGeometry(host->rect());
    overlay->show();
    overlay->takeFocus();
    return overlay;
  }
  WindowsMovieControlsWidget* movieOverlay() { return place(new WindowsMovieControlsWidget(player, host)); }
  WindowsSeriesControlsWidget* seriesOverlay(QList<Season> seasons = {}, std::optional<int> episode = 0, int season = 0,
                                             const QString& type = QStringLiteral("serie")) {
    Poster p;
    p.id = 3;
    p.title = QStringLiteral("Show");
    p.type = type;
    return place(new WindowsSeriesControlsWidget(player, p, std::move(seasons), episode, season, QStringLiteral("3"), host));
  }
  static void tap(QWidget* w, QPoint at) {
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
  }
  void press(int key) { testenv::pressKey(&window->view, key); }

  vireo::FakeClock clock;
  std::unique_ptr<ptest::Window> window;
  QWidget* host = nullptr;
  vireo::VideoPlayer* player = nullptr;
};

TEST_F(Overlay, MovieControlsHideAfterFiveSecondsAndATapOrAKeyBringsThemBack) {
  auto* o = movieOverlay();
  EXPECT_TRUE(o->panelVisible);
  EXPECT_TRUE(o->controls()->isVisible());
  clock.advance(4999);
  EXPECT_TRUE(o->panelVisible);
  clock.advance(1);
  EXPECT_FALSE(o->panelVisible);
  EXPECT_FALSE(o->controls()->isVisible());
  EXPECT_DOUBLE_EQ(o->veil(), 0.0);
  // A tap where the play/pause button was shows the controls and leaves playback alone.
  const QPoint centre = o->playPauseButton()->geometry().center();
  tap(o, centre);
  EXPECT_TRUE(o->panelVisible);
  EXPECT_DOUBLE_EQ(o->veil(), 1.0);
  EXPECT_FALSE(player->isPlaying());
  clock.advance(4000);
  // A tap on the shown overlay (no control there) hides them again.
  tap(o, QPoint(o->width() / 2, 120));
  EXPECT_FALSE(o->panelVisible);
  // A key on hidden controls shows them and focuses a control; Escape is not taken.
  EXPECT_EQ(focusedName(&window->view), "WindowsMovieControlsWidget");
  press(Qt::Key_Left);
  EXPECT_TRUE(o->panelVisible);
  EXPECT_NE(focusedName(&window->view), "WindowsMovieControlsWidget");
  // Keys on the shown controls keep them up: each restarts the 5 s.
  clock.advance(4000);
  press(Qt::Key_Right);
  clock.advance(4000);
  EXPECT_TRUE(o->panelVisible);
  clock.advance(1000);
  EXPECT_FALSE(o->panelVisible);
}

TEST_F(Overlay, SeriesLockHidesEverythingAndTheUnlockPanelLastsThreeSeconds) {
  auto* o = seriesOverlay();
  o->lockButton()->press();
  EXPECT_TRUE(o->isLocked);
  EXPECT_FALSE(o->controlsShown());
  EXPECT_FALSE(o->controls()->isVisible());
  EXPECT_FALSE(o->hideTimerActive());
  EXPECT_FALSE(o->unlockPanel()->isVisible());
  // A tap shows only the open padlock, for 3 s; a second tap restarts the 3 s.
  tap(o, QPoint(100, 100));
  EXPECT_TRUE(o->showUnlockIcon);
  EXPECT_TRUE(o->unlockPanel()->isVisible());
  EXPECT_FALSE(o->controls()->isVisible());
  clock.advance(2000);
  tap(o->unlockPanel(), QPoint(5, 5));  // lands on the panel: that unlocks
  EXPECT_FALSE(o->isLocked);
  EXPECT_TRUE(o->controlsShown());
  EXPECT_TRUE(o->hideTimerActive());
  // Locked again: the panel goes by itself after 3 s; a key brings it back, Enter unlocks.
  o->lockButton()->press();
  press(Qt::Key_Down);
  EXPECT_TRUE(o->unlockPanel()->isVisible());
  clock.advance(2999);
  EXPECT_TRUE(o->unlockPanel()->isVisible());
  clock.advance(1);
  EXPECT_FALSE(o->unlockPanel()->isVisible());
  EXPECT_TRUE(o->isLocked);
  press(Qt::Key_Up);
  EXPECT_EQ(focusedName(&window->view), "unlockPanel");
  press(Qt::Key_Return);
  EXPECT_FALSE(o->isLocked);
  EXPECT_TRUE(o->controls()->isVisible());
  clock.advance(5000);
  EXPECT_FALSE(o->panelVisible);
}

TEST_F(Overlay, SpeedDialogMarksTheRateInForceAndChoosingClosesIt) {
  player->setRate(1.25);
  ASSERT_TRUE(testenv::waitUntil([&] { return player->rate() == 1.25; }, 5000));
  auto* o = movieOverlay();
  EXPECT_EQ(o->speedButton()->label(), "1.25x");
  o->showSpeedDialog();
  vireo::Dialog* d = o->speedDialog();
  ASSERT_TRUE(d && d->isOpen());
  EXPECT_EQ(d->findChild<QLabel*>("speedTitle")->text(), "Playback Speed");
  QStringList lines;
  for (const double r : WindowsMovieControlsWidget::rates()) lines.append(player::rateLabel(r));
  EXPECT_EQ(lines, (QStringList{"0.5x", "1.0x", "1.25x", "1.5x", "2.0x"}));
  EXPECT_EQ(focusedName(&window->view), "speed 1.25x");
  // The hide timer goes on under the open dialog, which keeps the keys.
  clock.advance(4900);
  EXPECT_TRUE(o->panelVisible);
  clock.advance(100);
  EXPECT_FALSE(o->panelVisible);
  EXPECT_FALSE(o->controls()->isVisible());
  EXPECT_TRUE(d->isOpen());
  press(Qt::Key_Down);
  press(Qt::Key_Down);
  EXPECT_EQ(focusedName(&window->view), "speed 2.0x");
  press(Qt::Key_Return);
  EXPECT_FALSE(d->isOpen());
  ASSERT_TRUE(testenv::waitUntil([&] { return o->speedButton()->label() == "2.00x"; }, 5000));
  // Choosing restarts nothing; the next key shows the controls, back on the speed button.
  EXPECT_FALSE(o->hideTimerActive());
  EXPECT_FALSE(o->panelVisible);
  press(Qt::Key_Down);
  EXPECT_TRUE(o->panelVisible);
  EXPECT_EQ(focusedName(&window->view), "speedButton");
}

// The movie overlay with the engine's seek replaced by one that lasts 100 ms of the test's
// clock, and a record of the seeks asked and of how many ran at once.
struct Seeks {
  QList<qint64> asked;
  int running = 0;
  int mostAtOnce = 0;
};
class SeekWatch : public WindowsMovieControlsWidget {
 public:
  static constexpr int kSeekMs = 100;
  SeekWatch(vireo::VideoPlayer* player, QWidget* parent, std::shared_ptr<Seeks> seeks)
      : WindowsMovieControlsWidget(player, parent), seeks_(std::move(seeks)) {}

 protected:
  QCoro::Task<void> seekEngine(qint64 ms) override {
    // The record outlives the overlay: a seek may end after it went.
    std::shared_ptr<Seeks> seeks = seeks_;
    seeks->asked.append(ms);
    seeks->mostAtOnce = std::max(seeks->mostAtOnce, ++seeks->running);
    co_await vireo::delay(this, kSeekMs);
    --seeks->running;
  }

 private:
  std::shared_ptr<Seeks> seeks_;
};

// The slider seeks one position at a time, and a position asked while a seek runs waits
// for it, replaced by any newer one. A release where the press or last move left the
// slider seeks nothing more; a key's step has no move before it and always seeks.
TEST_F(Overlay, TheSliderSeeksOneAtATimeTheNewestPositionAndNothingTwice) {
  enum Kind { Press, Move, Release, Step, SeekEnds };
  struct Act {
    Kind kind;
    double at = 0;  // where the pointer is, in parts of the slider's width; a step's direction
  };
  struct Case {
    const char* name;
    std::vector<Act> acts;
    std::vector<int> sought;  // the acts whose positions are sought, in order
  };
  const Case cases[] = {
      {"moves during a seek: only the last; the release there adds none",
       {{Press, 0.2}, {Move, 0.3}, {Move, 0.4}, {Move, 0.5}, {Release, 0.5}},
       {0, 3}},
      {"let go where the last move left it while that move's seek runs",
       {{Press, 0.2}, {Move, 0.5}, {SeekEnds}, {Release, 0.5}},
       {0, 1}},
      {"a drag held still after its seeks ended, then let go",
       {{Press, 0.2}, {SeekEnds}, {Move, 0.6}, {SeekEnds}, {Release, 0.6}},
       {0, 2}},
      {"a press let go where it was", {{Press, 0.3}, {SeekEnds}, {Release, 0.3}}, {0}},
      {"let go away from the last move while a seek runs: the release wins",
       {{Press, 0.2}, {Move, 0.4}, {Release, 0.7}},
       {0, 2}},
      {"let go away from the last move after its seek ended",
       {{Press, 0.2}, {Move, 0.4}, {SeekEnds}, {SeekEnds}, {Release, 0.7}},
       {0, 1, 4}},
      {"key steps during a seek: only the last", {{Step, 1}, {Step, 1}, {Step, 1}}, {0, 2}},
      {"a key's step back to where a drag was let go still seeks",
       {{Press, 0.5}, {Release, 0.5}, {SeekEnds}, {Step, 1}, {Step, -1}},
       {0, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto seeks = std::make_shared<Seeks>();
    auto* o = place(new SeekWatch(player, host, seeks));
    emit player->durationChanged(600LL * 1000000);
    PlayerSlider* slider = o->slider();
    ASSERT_TRUE(slider->isVisible());
    ASSERT_EQ(slider->maximum(), 600000);
    ASSERT_GT(slider->width(), 100);
    std::vector<qint64> values;
    for (const Act& a : c.acts) {
      if (a.kind == SeekEnds) {
        ASSERT_TRUE(o->seekingFromSlider());
        clock.advance(SeekWatch::kSeekMs);
        values.push_back(-1);
        continue;
      }
      if (a.kind == Step) {
        ASSERT_TRUE(slider->step(static_cast<int>(a.at)));
      } else {
        const QEvent::Type type = a.kind == Press  ? QEvent::MouseButtonPress
                                  : a.kind == Move ? QEvent::MouseMove
                                                   : QEvent::MouseButtonRelease;
        const QPointF at(slider->width() * a.at, slider->height() / 2.0);
        const Qt::MouseButton button = a.kind == Move ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = a.kind == Release ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, at, slider->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(slider, &e);
      }
      values.push_back(slider->value());
    }
    // Every seek asked runs to its end.
    for (int i = 0; i < 20 && o->seekingFromSlider(); ++i) clock.advance(SeekWatch::kSeekMs);
    EXPECT_FALSE(o->seekingFromSlider());
    QList<qint64> expected;
    for (int i : c.sought) expected.append(values[static_cast<size_t>(i)]);
    EXPECT_EQ(seeks->asked, expected);
    EXPECT_EQ(seeks->mostAtOnce, 1);
    delete o;
  }
}

struct NextCase {
  const char* name;
  QList<int> episodesPerSeason;
  std::optional<int> episode;
  int season;
  std::optional<std::pair<int, int>> next;  // episode, season
};
void PrintTo(const NextCase& c, std::ostream* os) { *os << c.name; }
class NextEpisode : public Overlay, public ::testing::WithParamInterface<NextCase> {};

TEST_P(NextEpisode, OpensTheFollowingEpisodeOrNone) {
  const NextCase& c = GetParam();
  QList<Season> seasons;
  for (int n : c.episodesPerSeason) {
    Season s;
    s.id = seasons.size() + 1;
    for (int i = 0; i < n; ++i) {
      Episode e;
      e.id = i + 1;
      Source src;
      src.type = QStringLiteral("mp4");
      src.url = QStringLiteral("http://127.0.0.1:9/e.mp4");
      e.sources = {src};
      s.episodes.append(e);
    }
    seasons.append(s);
  }
  auto* o = seriesOverlay(seasons, c.episode, c.season);
  EXPECT_EQ(o->hasNext, c.next.has_value());
  EXPECT_EQ(o->nextButton()->isEnabled(), c.next.has_value());
  if (c.next) {
    EXPECT_EQ(o->nextEpisodeIndex, c.next->first);
    EXPECT_EQ(o->nextSeasonIndex, c.next->second);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Seasons, NextEpisode,
    ::testing::Values(NextCase{"following_episode", {3, 2}, 0, 0, std::pair{1, 0}},
                      NextCase{"first_of_the_next_season", {3, 2}, 2, 0, std::pair{0, 1}},
                      NextCase{"absent_episode_counts_as_the_first", {3}, std::nullopt, 0, std::pair{1, 0}},
                      NextCase{"none_after_the_last", {3, 2}, 1, 1, std::nullopt},
                      NextCase{"an_empty_next_season_ends_the_search", {3, 0, 4}, 2, 0, std::nullopt},
                      NextCase{"season_outside_the_list", {3}, 0, 4, std::nullopt},
                      NextCase{"no_seasons", {}, 0, 0, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Overlay, TheNextButtonIsOnlyForSeries) {
  Season s;
  s.episodes = {Episode{}, Episode{}};
  for (const auto& [type, shown] : {std::pair{"serie", true}, {"movie", false}, {"", false}}) {
    auto* o = seriesOverlay({s}, 0, 0, QString::fromLatin1(type));
    EXPECT_EQ(o->nextButton()->isVisible(), shown) << type;
    delete o;
  }
}

// The series overlay's ten-second skips are drawn at the default icon size; the movie
// overlay's keep their own larger one.
TEST_F(Overlay, SkipIconSizes) {
  auto* series = seriesOverlay();
  auto* movie = movieOverlay();
  const struct {
    const char* name;
    ActionButton* button;
    int px;
  } rows[] = {{"series replay", series->replayButton(), 24},
              {"series forward", series->forwardButton(), 24},
              {"movie replay", movie->replayButton(), 40},
              {"movie forward", movie->forwardButton(), 40}};
  for (const auto& r : rows) {
    EXPECT_EQ(r.button->iconSize(), r.px) << r.name;
    EXPECT_EQ(r.button->size(), QSize(r.px + 16, r.px + 16)) << r.name;
  }
  // The row stays centred on play/pause.
  const QRect play = series->playPauseButton()->geometry();
  EXPECT_EQ(series->replayButton()->geometry().center().y(), play.center().y());
  EXPECT_EQ(play.left() - series->replayButton()->geometry().right(),
            series->forwardButton()->geometry().left() - play.right());
}

TEST_F(Overlay, TimeTexts) {
  EXPECT_EQ(WindowsMovieControlsWidget::_formatDuration(0), "00:00:00");
  EXPECT_EQ(WindowsMovieControlsWidget::_formatDuration(3725LL * 1000000), "01:02:05");
  EXPECT_EQ(WindowsMovieControlsWidget::_formatDuration(7200LL * 1000000), "02:00:00");
  EXPECT_EQ(WindowsMovieControlsWidget::_formatDuration(100LL * 3600 * 1000000), "100:00:00");
  EXPECT_EQ(WindowsSeriesControlsWidget::_printDuration(std::nullopt), "00:00");
  EXPECT_EQ(WindowsSeriesControlsWidget::_printDuration(3725LL * 1000000), "62:05");
  EXPECT_EQ(WindowsSeriesControlsWidget::_printDuration(7200LL * 1000000), "120:00");
  // Before the first duration the series line reads 00:00 and there is no slider.
  auto* o = seriesOverlay();
  EXPECT_TRUE(o->timeLine()->text().contains("00:00"));
  EXPECT_FALSE(o->slider()->isVisible());
}

}  // namespace
