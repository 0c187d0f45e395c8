// The main player driven by keys only, as a remote or keyboard user drives it: the
// arrows reach its controls, the activation keys press them, menus open and close, and
// nothing reaches the page beneath.
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <functional>

#include <vireo/focus.h>
#include <vireo/platform.h>
#include <vireo/traversal.h>

#include "Components/action_button.h"
#include "key_hold.h"
#include "paint_watch.h"
#include "player_env.h"
#include "player/player_controls.h"

namespace {

using testenv::focusedName;

class PlayerKeys : public ptest::PlayerTest {
 protected:
  VideoPlayerScreenState* playUntilStarted(const QString& media) {
    auto* s = play(url(media.toStdString()));
    EXPECT_TRUE(testenv::waitUntil([&] { return s->resumeStepDone() && s->_isPlaying; }, 20000));
    s->flushBuild();
    return s;
  }
  void press(int key, Qt::KeyboardModifiers mods = {}, quint32 keysym = 0) {
    testenv::pressKey(&window->view, key, mods, false, keysym);
    if (auto* s = window->nav->topState()) s->flushBuild();
  }
  // Right until `name` has the focus; the names passed on the way.
  QStringList rightUntil(const QString& name) {
    QStringList path;
    for (int i = 0; i < 8 && focusedName(&window->view) != name; ++i) {
      press(Qt::Key_Right);
      path.append(focusedName(&window->view));
    }
    return path;
  }
};

TEST_F(PlayerKeys, PlaysPausesAndPlaysAgainWithEachActivationKey) {
  auto* s = playUntilStarted("/media/long.mp4");
  ASSERT_EQ(focusedName(&window->view), "playPauseButton") << "the player opens with play/pause focused";
  press(Qt::Key_Return);
  ASSERT_TRUE(testenv::waitUntil([&] { return !s->_isPlaying; }, 10000));
  press(Qt::Key_Enter, Qt::KeypadModifier);
  ASSERT_TRUE(testenv::waitUntil([&] { return s->_isPlaying; }, 10000));
  // The remote's Select as X11 delivers it: an unknown key with keysym 0xff60.
  press(0, {}, 0xff60);
  ASSERT_TRUE(testenv::waitUntil([&] { return !s->_isPlaying; }, 10000));
  press(Qt::Key_Space);
  ASSERT_TRUE(testenv::waitUntil([&] { return s->_isPlaying; }, 10000));
  EXPECT_EQ(window->topName(), "VideoPlayer2");
}

// An activation key held down on the full-screen button switches the window once: its
// repeats, flagged or (as X11 often sends them) a release and a press sharing one time
// stamp, press nothing more. The next press after the let-go switches it back.
TEST_F(PlayerKeys, AnActivationKeyHeldOnFullScreenSwitchesOnce) {
  vireo::Plugins::registerBuiltin("window_manager");
  struct Case {
    const char* name;
    std::function<void()> hold;
  };
  const auto focused = [&]() -> QWidget* { return vireo::currentFocusWidget(&window->view); };
  const auto x11 = [&](int key, quint64 from) {
    // Down, then two repeats as a release and a press at one instant each, then up.
    const std::pair<bool, quint64> strokes[] = {{true, from},        {false, from + 500}, {true, from + 500},
                                                {false, from + 540}, {true, from + 540},  {false, from + 600}};
    for (const auto& [down, stamp] : strokes) {
      QKeyEvent e(down ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::NoModifier, 0, 0, 0, QString(), false);
      e.setTimestamp(stamp);
      QApplication::sendEvent(window->view.windowHandle(), &e);
    }
  };
  const Case cases[] = {
      {"Return held", [&] { testenv::holdKey(Qt::Key_Return, 400, focused); }},
      {"Select held", [&] { testenv::holdKey(Qt::Key_Select, 400, focused); }},
      {"keypad Enter held", [&] { testenv::holdKey(Qt::Key_Enter, 400, focused); }},
      {"Return held, as X11 repeats it", [&] { x11(Qt::Key_Return, 100000); }},
  };
  auto* s = playUntilStarted("/media/long.mp4");
  rightUntil("fullScreenButton");
  ASSERT_EQ(focusedName(&window->view), "fullScreenButton");
  auto* button = s->findChild<ActionButton*>("fullScreenButton");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool before = s->_isFullScreen;
    QSignalSpy presses(button, &ActionButton::pressed);
    c.hold();
    ASSERT_TRUE(testenv::waitUntil(
        [&] {
          s->flushBuild();
          return s->_isFullScreen != before;
        },
        5000));
    EXPECT_EQ(presses.count(), 1);
    EXPECT_EQ(window->view.window()->isFullScreen(), !before);
    EXPECT_EQ(focusedName(&window->view), "fullScreenButton");
  }
  // Four switches: the window is as it was.
  EXPECT_FALSE(s->_isFullScreen);
  EXPECT_FALSE(window->view.window()->isFullScreen());
}

TEST_F(PlayerKeys, PicksTheFrenchAudioTrackFromItsMenuAndEscapeClosesTheMenuBeforeThePage) {
  auto* s = playUntilStarted("/media/tracks.mkv");
  ASSERT_TRUE(testenv::waitUntil([&] { return s->_audioTracks.size() == 2; }, 20000));
  ASSERT_TRUE(testenv::waitUntil([&] { return s->_currentAudioTrack && s->_currentAudioTrack->id == "1"; }, 10000));
  // From play/pause over the volume slider (at its end, so Right goes on) to the menu.
  EXPECT_EQ(rightUntil("audioButton"), (QStringList{"volumeSlider", "audioButton"}));
  auto* audio = s->findChild<ActionButton*>("audioButton");
  EXPECT_TRUE(audio->hasFocus());

  press(Qt::Key_Return);
  QMenu* menu = s->openMenu();
  ASSERT_TRUE(menu && menu->isVisible());
  EXPECT_EQ(menu->objectName(), "audioMenu");
  ASSERT_TRUE(menu->activeAction());
  EXPECT_EQ(menu->activeAction()->text(), "\u2713 English") << "the menu opens on the chosen track";
  press(Qt::Key_Down);
  EXPECT_EQ(menu->activeAction()->text(), "French");
  press(Qt::Key_Return);
  ASSERT_TRUE(testenv::waitUntil([&] { return !s->openMenu(); }, 5000));
  ASSERT_TRUE(testenv::waitUntil([&] { return s->_currentAudioTrack && s->_currentAudioTrack->language == "fre"; }, 10000));
  EXPECT_EQ(s->_player->selectedTracks().audio.language, "fre");

  // Escape closes the open menu and leaves the page; the focus is back on its button.
  press(Qt::Key_Return);
  ASSERT_TRUE(s->openMenu() && s->openMenu()->isVisible());
  EXPECT_EQ(s->openMenu()->activeAction()->text(), "\u2713 French");
  press(Qt::Key_Escape);
  ASSERT_TRUE(testenv::waitUntil([&] { return !s->openMenu(); }, 5000));
  EXPECT_EQ(window->topName(), "VideoPlayer2");
  EXPECT_EQ(focusedName(&window->view), "audioButton");
  press(Qt::Key_Escape);
  EXPECT_EQ(window->topName(), "Blank");
}

TEST_F(PlayerKeys, AFocusedSliderStepsWithLeftAndRight) {
  auto* s = playUntilStarted("/media/long.mp4");
  press(Qt::Key_Right);
  ASSERT_EQ(focusedName(&window->view), "volumeSlider");
  // Each step waits until the engine has the volume and the slider shows it again: the
  // screen redraws the slider from the engine's volume, and a key before that redraw
  // would step from the value shown before.
  auto* slider = s->findChild<PlayerSlider*>("volumeSlider");
  auto volumeIs = [&](int v) { return testenv::waitUntil([&] { return s->volume() == v && slider->value() == v; }); };
  press(Qt::Key_Left);
  ASSERT_TRUE(volumeIs(95)) << s->volume();
  press(Qt::Key_Left);
  ASSERT_TRUE(volumeIs(90)) << s->volume();
  press(Qt::Key_Right);
  ASSERT_TRUE(volumeIs(95)) << s->volume();

  // Up to the progress slider: Right seeks 10 s on, Left 10 s back. Paused, and with the
  // slider showing where the media is, so that only the seek moves the position, however
  // long the machine takes.
  press(Qt::Key_Up);
  ASSERT_EQ(focusedName(&window->view), "progressSlider");
  auto* progress = s->findChild<PlayerSlider*>("progressSlider");
  s->_player->pause();
  ASSERT_TRUE(testenv::waitUntil([&] { return !s->_isPlaying && progress->value() == s->_position / 1000; }));
  const qint64 before = s->_position;
  press(Qt::Key_Right);
  ASSERT_TRUE(testenv::waitUntil([&] { return s->_position >= before + 9500000; }, 10000));
  EXPECT_LT(s->_position, before + 14000000);
  ASSERT_TRUE(testenv::waitUntil([&] { return progress->value() == s->_position / 1000; }));
  const qint64 ahead = s->_position;
  press(Qt::Key_Left);
  ASSERT_TRUE(testenv::waitUntil([&] { return s->_position < ahead - 5000000; }, 10000));
  EXPECT_EQ(focusedName(&window->view), "progressSlider");
}

TEST_F(PlayerKeys, WithTheControlsHiddenTheFirstKeyOnlyShowsThem) {
  auto* s = playUntilStarted("/media/long.mp4");
  auto* controls = s->findChild<QWidget*>("controls");
  QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(s->width() / 2, s->height() / 3));
  s->flushBuild();
  ASSERT_FALSE(controls->isVisible());
  press(Qt::Key_Return);
  EXPECT_TRUE(controls->isVisible());
  EXPECT_TRUE(s->_isPlaying) << "the key that showed the controls pressed nothing";
  EXPECT_EQ(focusedName(&window->view), "playPauseButton");
  press(Qt::Key_Return);
  ASSERT_TRUE(testenv::waitUntil([&] { return !s->_isPlaying; }, 10000));

  // The focus comes back where it was; back still leaves with the controls hidden.
  press(Qt::Key_Right);
  QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(s->width() / 2, s->height() / 3));
  s->flushBuild();
  ASSERT_FALSE(controls->isVisible());
  press(Qt::Key_Down);
  EXPECT_TRUE(controls->isVisible());
  EXPECT_EQ(focusedName(&window->view), "volumeSlider");
  QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(s->width() / 2, s->height() / 3));
  s->flushBuild();
  press(Qt::Key_Escape);
  EXPECT_EQ(window->topName(), "Blank");
}

// A page beneath the player with a key handler of its own, as the homes have: Down
// moves its focus row, Enter opens a page.
class Home : public vireo::Screen {
 public:
  struct Record {
    QStringList keys;
  };
  std::shared_ptr<Record> record = std::make_shared<Record>();
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Home"); }
};

class HomeState : public vireo::State {
 protected:
  void initState() override {
    auto* focus = new vireo::Focus(this, nullptr, true);
    focus->setObjectName("homeListener");
    focus->resize(400, 300);
    focus->setOnKey([this](const vireo::KeyEvent& k) {
      widget<Home>().record->keys.append(k.label);
      if (k.isActivate()) navigator()->push(std::make_shared<ptest::Blank>());
      return true;
    });
  }
};

vireo::State* Home::createState() const { return new HomeState(); }

TEST_F(PlayerKeys, DownAndEnterDuringPlaybackChangeNothingBeneath) {
  window = std::make_unique<ptest::Window>();
  auto home = std::make_shared<Home>();
  window->nav->setHome(home);
  auto* listener = window->nav->topState()->findChild<vireo::Focus*>("homeListener");
  ASSERT_TRUE(testenv::waitUntil([&] { return listener->hasFocus(); }));
  auto* s = playUntilStarted("/media/long.mp4");
  ASSERT_EQ(window->nav->depth(), 2);

  press(Qt::Key_Down);
  press(Qt::Key_Return);
  // Keys sent at the covered page, as a focus left behind there would send them.
  QTest::keyClick(listener, Qt::Key_Down);
  QTest::keyClick(listener, Qt::Key_Return);
  EXPECT_TRUE(home->record->keys.isEmpty()) << home->record->keys.join(", ").toStdString();
  EXPECT_EQ(window->nav->depth(), 2);
  EXPECT_EQ(window->topName(), "VideoPlayer2");
  EXPECT_EQ(window->nav->topState(), s);

  // Escape leaves the player; the home hears keys again.
  press(Qt::Key_Escape);
  ASSERT_EQ(window->topName(), "Home");
  ASSERT_TRUE(testenv::waitUntil([&] { return listener->hasFocus(); }));
  press(Qt::Key_Down);
  EXPECT_EQ(home->record->keys, QStringList{"Arrow Down"});
}

// Paused, a focus move repaints the two controls it changes and nothing else: neither the
// picture under them nor the rest of the bar.
TEST_F(PlayerKeys, PausedAFocusMoveRepaintsOnlyTheTwoControlsItChanges) {
  auto* s = playUntilStarted("/media/long.mp4");
  ASSERT_EQ(focusedName(&window->view), "playPauseButton");
  press(Qt::Key_Return);
  ASSERT_TRUE(testenv::waitUntil([&] { return !s->_isPlaying; }, 10000));
  s->flushBuild();
  QWidget* win = s->window();
  auto* from = s->findChild<QWidget*>(QStringLiteral("playPauseButton"));
  auto* to = s->findChild<QWidget*>(QStringLiteral("volumeSlider"));
  ASSERT_TRUE(from && to && s->_videoController);
  // What lies under both is painted once for the two, as one box round them.
  const QRect changed = QRect(from->mapTo(win, QPoint()), from->size()) | QRect(to->mapTo(win, QPoint()), to->size());
  // The engine may still hand over a picture after the pause (it repaints the video, and
  // so everything over it): a move during which one came is tried again.
  bool judged = false;
  for (int attempt = 0; attempt < 6 && !judged; ++attempt) {
    from->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(testenv::waitForQuiet(win));
    const int frames = s->_videoController->framesRendered();
    testenv::PaintWatch watch(win);
    press(Qt::Key_Right);
    ASSERT_EQ(focusedName(&window->view), "volumeSlider");
    ASSERT_TRUE(testenv::waitForQuiet(win));
    if (s->_videoController->framesRendered() != frames) continue;
    judged = true;
    EXPECT_TRUE(watch.paintedInside(from));
    EXPECT_TRUE(watch.paintedInside(to));
    QStringList outside;
    for (const QRect& r : watch.painted - QRegion(changed))
      outside << QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    EXPECT_TRUE(outside.isEmpty()) << "painted outside the two controls: " << outside.join(", ").toStdString()
                                   << "\npaints: " << watch.log.join("; ").toStdString();
    for (const char* name : {"progressSlider", "audioButton", "fullScreenButton", "backButton"})
      EXPECT_FALSE(watch.paintedInside(s->findChild<QWidget*>(QString::fromLatin1(name)))) << name;
  }
  EXPECT_TRUE(judged) << "the engine kept handing over pictures while paused";
}

}  // namespace
