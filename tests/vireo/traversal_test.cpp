// The default key behaviour of pages that handle no keys of their own: arrows move the
// focus between controls, the activation keys press the focused one, back closes a menu
// or dialog before the page, and keys reach the top page only.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QTest>

#include <vireo/dialog.h>
#include <vireo/traversal.h>

#include "test_env.h"
#include "test_screens.h"

namespace {

// A plain control: the default behaviour reaches it and presses it.
class Button : public vireo::Control {
 public:
  Button(const QString& name, QWidget* parent) : vireo::Control(parent) { setObjectName(name); }
  std::vector<std::function<void()>> onPress;
  void activate() override {
    for (const auto& f : onPress) f();
  }
};

using vtest::Journal;
using vtest::ProbeState;
using vtest::Window;

void press(QWidget* window, int key, Qt::KeyboardModifiers mods = {}, bool repeat = false, quint32 keysym = 0) {
  testenv::pressKey(window, key, mods, repeat, keysym);
}
using testenv::focusedName;

}  // namespace

// Readable texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// A page of buttons, 100x40 each:
//   A  B  C       row y 40
//   D  X  E       row y 160; X is disabled
//   H  F          row y 280; H is hidden
struct ButtonsPage {
  std::shared_ptr<Journal> journal = std::make_shared<Journal>();
  QMap<QString, Button*> buttons;
  vireo::Focus* listener = nullptr;
  std::function<bool(const vireo::KeyEvent&)> handler;

  std::shared_ptr<vtest::ProbeScreen> screen(const QString& name = QStringLiteral("Buttons")) {
    auto s = vtest::probe(name, journal);
    s->withFocus = false;
    s->onInit = [this](ProbeState* st) {
      // A screen handler around the buttons, as screens have: it hears what they leave.
      listener = new vireo::Focus(st);
      listener->setFocusPolicy(Qt::NoFocus);
      listener->setGeometry(0, 0, 640, 360);
      listener->setOnKey([this](const vireo::KeyEvent& k) { return handler && handler(k); });
      const struct {
        const char* name;
        int x, y;
      } places[] = {{"A", 40, 40},  {"B", 260, 40},  {"C", 480, 40},  {"D", 40, 160},
                    {"X", 260, 160}, {"E", 480, 160}, {"H", 40, 280}, {"F", 260, 280}};
      for (const auto& p : places) {
        auto* b = new Button(QString::fromLatin1(p.name), listener);
        b->setGeometry(p.x, p.y, 100, 40);
        b->onPress.push_back([this, n = QString::fromLatin1(p.name)] { journal->events.append("clicked " + n); });
        buttons.insert(b->objectName(), b);
      }
      buttons["X"]->setEnabled(false);
      buttons["H"]->hide();
    };
    return s;
  }
};

class Traversal : public ::testing::Test {
 protected:
  void SetUp() override { vireo::Navigator::setAnimationsEnabled(false); }
  Window w;
  ButtonsPage page;
  void start() {
    activate();
    w.nav->setHome(page.screen());
    ASSERT_TRUE(testenv::waitUntil([&] { return w.view.isVisible() && page.buttons["A"]->isVisible(); }));
  }
  // Focus changes are announced only in the active window, as on a desktop.
  void activate() {
    w.view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.view));
  }
  void focus(const QString& name) {
    page.buttons[name]->setFocus();
    ASSERT_TRUE(testenv::waitUntil([&] { return focusedName(&w.view) == name; }));
  }
};

struct ArrowCase {
  const char* from;
  int key;
  const char* to;
};

void PrintTo(const ArrowCase& c, std::ostream* os) {
  *os << c.from << " " << QKeySequence(c.key).toString().toStdString() << " -> " << c.to;
}

std::string arrowName(int key) {
  switch (key) {
    case Qt::Key_Up: return "Up";
    case Qt::Key_Down: return "Down";
    case Qt::Key_Left: return "Left";
    default: return "Right";
  }
}

class Arrows : public Traversal, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(Arrows, MoveToTheNearestEnabledVisibleControlThatWayOrStay) {
  const ArrowCase& c = GetParam();
  start();
  focus(QString::fromLatin1(c.from));
  press(&w.view, c.key);
  EXPECT_EQ(focusedName(&w.view), QString::fromLatin1(c.to));
  EXPECT_TRUE(page.journal->events.filter("clicked").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    EachArrowFromEachButton, Arrows,
    ::testing::Values(
        ArrowCase{"A", Qt::Key_Up, "A"}, ArrowCase{"A", Qt::Key_Down, "D"}, ArrowCase{"A", Qt::Key_Left, "A"},
        ArrowCase{"A", Qt::Key_Right, "B"},
        // Straight down from B the disabled X is skipped.
        ArrowCase{"B", Qt::Key_Up, "B"}, ArrowCase{"B", Qt::Key_Down, "F"}, ArrowCase{"B", Qt::Key_Left, "A"},
        ArrowCase{"B", Qt::Key_Right, "C"},
        ArrowCase{"C", Qt::Key_Up, "C"}, ArrowCase{"C", Qt::Key_Down, "E"}, ArrowCase{"C", Qt::Key_Left, "B"},
        ArrowCase{"C", Qt::Key_Right, "C"},
        // Below D only the hidden H is in line: the nearest other way down is F.
        ArrowCase{"D", Qt::Key_Up, "A"}, ArrowCase{"D", Qt::Key_Down, "F"}, ArrowCase{"D", Qt::Key_Left, "D"},
        ArrowCase{"D", Qt::Key_Right, "E"},
        ArrowCase{"E", Qt::Key_Up, "C"}, ArrowCase{"E", Qt::Key_Down, "F"}, ArrowCase{"E", Qt::Key_Left, "D"},
        ArrowCase{"E", Qt::Key_Right, "E"},
        ArrowCase{"F", Qt::Key_Up, "B"}, ArrowCase{"F", Qt::Key_Down, "F"}, ArrowCase{"F", Qt::Key_Left, "D"},
        ArrowCase{"F", Qt::Key_Right, "E"}),
    [](const ::testing::TestParamInfo<ArrowCase>& i) { return std::string(i.param.from) + "_" + arrowName(i.param.key); });

TEST_F(Traversal, TheFirstArrowEntersAPageWithNothingFocusedAndTabGoesRoundItsControls) {
  start();
  ASSERT_EQ(focusedName(&w.view), QString()) << "the page itself holds the focus";
  press(&w.view, Qt::Key_Down);
  EXPECT_EQ(focusedName(&w.view), "A");
  QStringList visited;
  for (int i = 0; i < 6; ++i) {
    press(&w.view, Qt::Key_Tab);
    visited.append(focusedName(&w.view));
  }
  EXPECT_EQ(visited, (QStringList{"B", "C", "D", "E", "F", "A"}));
  press(&w.view, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(focusedName(&w.view), "F");
}

struct ActivateCase {
  const char* name;
  int key;
  Qt::KeyboardModifiers mods;
  quint32 keysym;
};

class Activation : public Traversal, public ::testing::WithParamInterface<ActivateCase> {};

TEST_P(Activation, PressesTheFocusedControlOncePerPress) {
  const ActivateCase& c = GetParam();
  start();
  focus("E");
  press(&w.view, c.key, c.mods, false, c.keysym);
  EXPECT_EQ(page.journal->events.filter("clicked"), QStringList{"clicked E"});
  // A held key repeats: one press is one action.
  press(&w.view, c.key, c.mods, true, c.keysym);
  EXPECT_EQ(page.journal->events.filter("clicked"), QStringList{"clicked E"});
  EXPECT_EQ(focusedName(&w.view), "E");
}

INSTANTIATE_TEST_SUITE_P(Keys, Activation,
                         ::testing::Values(ActivateCase{"Return", Qt::Key_Return, {}, 0},
                                           ActivateCase{"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier, 0},
                                           ActivateCase{"Select", Qt::Key_Select, {}, 0},
                                           // The remote's Select under X11: no Qt key, only its keysym.
                                           ActivateCase{"NativeSelect", 0, {}, 0xff60},
                                           ActivateCase{"Space", Qt::Key_Space, {}, 0}),
                         [](const ::testing::TestParamInfo<ActivateCase>& i) { return std::string(i.param.name); });

TEST_F(Traversal, AFocusedElementWithATapActionIsPressedAsATapWould) {
  start();
  auto* tile = new vireo::Focus(page.buttons["F"]->parentWidget());
  tile->setObjectName("tile");
  tile->setGeometry(480, 280, 100, 40);
  int taps = 0;
  tile->setOnTap([&] { ++taps; });
  tile->show();
  focus("F");
  press(&w.view, Qt::Key_Right);
  ASSERT_EQ(focusedName(&w.view), "tile");
  press(&w.view, Qt::Key_Select);
  press(&w.view, Qt::Key_Return, {}, true);
  EXPECT_EQ(taps, 1);
  // Without a tap action an element is no button: Enter presses nothing.
  tile->setOnTap({});
  press(&w.view, Qt::Key_Return);
  EXPECT_EQ(focusedName(&w.view), "tile");
}

TEST_F(Traversal, AScreenHandlerThatTakesTheKeyWinsOverTheDefault) {
  QStringList heard;
  page.handler = [&](const vireo::KeyEvent& k) {
    heard.append(k.label);
    return k.key == vireo::LogicalKey::ArrowRight || k.key == vireo::LogicalKey::Enter;
  };
  start();
  focus("A");
  press(&w.view, Qt::Key_Right);
  EXPECT_EQ(focusedName(&w.view), "A");
  press(&w.view, Qt::Key_Return);
  EXPECT_TRUE(page.journal->events.filter("clicked").isEmpty());
  // A key the handler leaves goes on to the default behaviour.
  press(&w.view, Qt::Key_Down);
  EXPECT_EQ(focusedName(&w.view), "D");
  EXPECT_EQ(heard, (QStringList{"Arrow Right", "Enter", "Arrow Down"}));
}

TEST_F(Traversal, EscapeClosesAnOpenMenuBeforeThePage) {
  activate();
  w.nav->setHome(vtest::probe("Below", page.journal));
  w.nav->push(page.screen("Buttons"));
  ASSERT_TRUE(testenv::waitUntil([&] { return page.buttons["B"]->isVisible(); }));
  QPointer<QMenu> menu;
  page.buttons["B"]->onPress.push_back([&] {
    menu = new QMenu(page.buttons["B"]);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction("One", [&] { page.journal->events.append("chose One"); });
    menu->addAction("Two", [&] { page.journal->events.append("chose Two"); });
    menu->popup(page.buttons["B"]->mapToGlobal(QPoint(0, 40)));
  });
  focus("B");
  press(&w.view, Qt::Key_Return);
  ASSERT_TRUE(menu && menu->isVisible());
  press(&w.view, Qt::Key_Escape);
  EXPECT_TRUE(testenv::waitUntil([&] { return !menu || !menu->isVisible(); }));
  EXPECT_EQ(w.names(), (QStringList{"Below", "Buttons"}));

  // So does the mouse Back button over it.
  press(&w.view, Qt::Key_Return);
  ASSERT_TRUE(menu && menu->isVisible());
  QTest::mouseClick(menu, Qt::BackButton, {}, QPoint(5, 5));
  EXPECT_TRUE(testenv::waitUntil([&] { return !menu || !menu->isVisible(); }));
  EXPECT_EQ(w.names(), (QStringList{"Below", "Buttons"}));

  // The remote's Select picks a menu entry as Return does.
  press(&w.view, Qt::Key_Return);
  ASSERT_TRUE(menu && menu->isVisible());
  press(&w.view, Qt::Key_Down);
  press(&w.view, Qt::Key_Down);
  press(&w.view, 0, {}, false, 0xff60);
  EXPECT_TRUE(testenv::waitUntil([&] { return !menu || !menu->isVisible(); }));
  EXPECT_EQ(page.journal->events.filter("chose"), QStringList{"chose Two"});
  EXPECT_EQ(w.names(), (QStringList{"Below", "Buttons"}));

  press(&w.view, Qt::Key_Escape);
  EXPECT_EQ(w.names(), QStringList{"Below"});
}

TEST_F(Traversal, ADialogHoldsTheFocusUntilItClosesAndThenGivesItBack) {
  QStringList heardByPage;
  page.handler = [&](const vireo::KeyEvent& k) {
    heardByPage.append(k.label);
    return false;
  };
  activate();
  w.nav->setHome(vtest::probe("Below", page.journal));
  w.nav->push(page.screen("Buttons"));
  ASSERT_TRUE(testenv::waitUntil([&] { return page.buttons["B"]->isVisible(); }));
  auto* dialog = new vireo::Dialog(w.nav->topState());
  auto* row = new QHBoxLayout(dialog->panel());
  auto* yes = new Button("Yes", dialog->panel());
  yes->setMinimumSize(80, 40);
  auto* no = new Button("No", dialog->panel());
  no->setMinimumSize(80, 40);
  row->addWidget(yes);
  row->addWidget(no);
  int dismissed = 0;
  dialog->setOnDismissed([&] { ++dismissed; });
  yes->onPress.push_back([&] { page.journal->events.append("clicked Yes"); });
  page.buttons["E"]->onPress.push_back([dialog] { dialog->open(); });

  focus("E");
  press(&w.view, Qt::Key_Return);
  ASSERT_TRUE(dialog->isOpen());
  EXPECT_EQ(focusedName(&w.view), "Yes");
  heardByPage.clear();  // the Enter that opened it
  // Arrows and Tab stay inside; the page's controls around the dialog are out of reach.
  for (int key : {Qt::Key_Up, Qt::Key_Left, Qt::Key_Down}) {
    press(&w.view, key);
    EXPECT_EQ(focusedName(&w.view), "Yes") << QKeySequence(key).toString().toStdString();
  }
  press(&w.view, Qt::Key_Right);
  EXPECT_EQ(focusedName(&w.view), "No");
  press(&w.view, Qt::Key_Tab);
  EXPECT_EQ(focusedName(&w.view), "Yes");
  press(&w.view, Qt::Key_Tab);
  EXPECT_EQ(focusedName(&w.view), "No");
  // Something on the page asking for the focus does not take it out of the dialog.
  page.buttons["A"]->setFocus();
  EXPECT_EQ(focusedName(&w.view), "No");
  press(&w.view, Qt::Key_Left);
  press(&w.view, Qt::Key_Return);
  EXPECT_EQ(page.journal->events.filter("clicked"), (QStringList{"clicked E", "clicked Yes"}));
  EXPECT_EQ(heardByPage, QStringList{});

  // Escape closes the dialog, not the page, and the focus is back on its opener.
  press(&w.view, Qt::Key_Escape);
  EXPECT_FALSE(dialog->isOpen());
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dismissed, 1);
  EXPECT_EQ(focusedName(&w.view), "E");
  EXPECT_EQ(w.names(), (QStringList{"Below", "Buttons"}));

  // The mouse Back button and a tap outside the panel close it too.
  press(&w.view, Qt::Key_Return);
  ASSERT_TRUE(dialog->isOpen());
  QTest::mouseClick(dialog, Qt::BackButton, {}, QPoint(5, 5));
  EXPECT_FALSE(dialog->isOpen());
  EXPECT_EQ(w.names(), (QStringList{"Below", "Buttons"}));
  press(&w.view, Qt::Key_Return);
  ASSERT_TRUE(dialog->isOpen());
  QTest::mouseClick(dialog->panel(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(dialog->isOpen()) << "a tap on the panel keeps it";
  QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(dialog->isOpen());
  EXPECT_EQ(dismissed, 3);
  EXPECT_EQ(focusedName(&w.view), "E");
  press(&w.view, Qt::Key_Escape);
  EXPECT_EQ(w.names(), QStringList{"Below"});
}

// A covered page hears no key whatever its focus says; Escape goes to the top page.
TEST_F(Traversal, KeysReachTheTopPageOnly) {
  activate();
  w.nav->setHome(page.screen("Below"));
  ASSERT_TRUE(testenv::waitUntil([&] { return page.buttons["A"]->isVisible(); }));
  QStringList heardBelow;
  page.handler = [&](const vireo::KeyEvent& k) {
    heardBelow.append(k.label);
    return true;
  };
  Button* belowButton = page.buttons["A"];
  ButtonsPage top;
  QStringList heardOnTop;
  top.handler = [&](const vireo::KeyEvent& k) {
    heardOnTop.append(k.label);
    return false;
  };
  w.nav->push(top.screen("Top"));
  ASSERT_TRUE(testenv::waitUntil([&] { return top.buttons["A"]->isVisible(); }));
  EXPECT_FALSE(belowButton->isVisible());

  // Keys sent at a widget of the covered page, as a stale focus would send them.
  for (int key : {Qt::Key_Down, Qt::Key_Return}) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(belowButton, &down);
  }
  EXPECT_TRUE(heardBelow.isEmpty()) << heardBelow.join(", ").toStdString();
  EXPECT_TRUE(page.journal->events.filter("clicked").isEmpty());
  // Down entered the top page at its first control (its handler lies around the
  // buttons, so it hears keys from them); Enter pressed that control.
  EXPECT_EQ(focusedName(&w.view), "A");
  EXPECT_EQ(heardOnTop, QStringList{"Enter"});
  EXPECT_EQ(top.journal->events.filter("clicked"), QStringList{"clicked A"});

  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(belowButton, &escape);
  EXPECT_EQ(w.names(), QStringList{"Below"});
  EXPECT_TRUE(heardBelow.isEmpty());
}

}  // namespace

namespace {

// One key event as X delivers it to the window: under X11 a held key repeats as a
// release and a press sharing one time stamp, often without the repeat flag.
struct Stroke {
  bool down;
  bool repeat;
  quint64 stamp;
};

struct HoldCase {
  const char* name;
  std::vector<Stroke> strokes;  // the first one goes down on the page below
};

void PrintTo(const HoldCase& c, std::ostream* os) { *os << c.name; }

void stroke(QWidget* view, int key, const Stroke& s) {
  QKeyEvent e(s.down ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::NoModifier, 0, 0, 0, QString(), s.repeat);
  e.setTimestamp(s.stamp);
  QApplication::sendEvent(view->windowHandle(), &e);
}

void hold(QWidget* view, int key, const std::vector<Stroke>& strokes) {
  for (const Stroke& s : strokes) stroke(view, key, s);
}

const std::vector<HoldCase> kHolds = {
    {"X11Unflagged", {{true, false, 100}, {false, false, 600}, {true, false, 600}, {false, false, 640}, {true, false, 640}, {false, false, 700}}},
    {"X11Flagged", {{true, false, 100}, {false, true, 600}, {true, true, 600}, {false, false, 700}}},
    // Repeats without releases between them carry the flag (an unflagged press with no
    // release before it is a new press whose release was lost: see LostReleases below).
    {"NoReleaseBetween", {{true, false, 0}, {true, true, 0}, {true, true, 0}, {false, false, 0}}},
    {"MixedFlags", {{true, false, 100}, {false, true, 600}, {true, true, 600}, {false, false, 640}, {true, false, 640}, {false, false, 700}}},
};

class HeldKeys : public Traversal, public ::testing::WithParamInterface<HoldCase> {};

}  // namespace

TEST_P(HeldKeys, EnterHeldOnATileOpensItsPageOnceAndActsThereOnlyAfterALetGo) {
  ButtonsPage next;
  QStringList heardNext;
  next.handler = [&](const vireo::KeyEvent& k) {
    heardNext.append(k.label);
    return false;
  };
  start();
  page.buttons["A"]->onPress.push_back([&] {
    w.nav->push(next.screen("Next"));
    next.buttons["E"]->setFocus();
  });
  focus("A");
  hold(&w.view, Qt::Key_Return, GetParam().strokes);
  EXPECT_EQ(page.journal->events.filter("clicked"), QStringList{"clicked A"});
  EXPECT_EQ(w.topName(), "Next");
  EXPECT_TRUE(next.journal->events.filter("clicked").isEmpty());
  EXPECT_EQ(heardNext, QStringList());
  // A new press after the let-go is the user's next action.
  hold(&w.view, Qt::Key_Return, {{true, false, 5000}, {false, false, 5080}});
  EXPECT_EQ(next.journal->events.filter("clicked"), QStringList{"clicked E"});
  EXPECT_EQ(page.journal->events.filter("clicked"), QStringList{"clicked A"});
}

TEST_P(HeldKeys, EscapeHeldClosesOnePageOnly) {
  activate();
  w.nav->setHome(vtest::probe("Home", page.journal));
  w.nav->push(page.screen("Middle"));
  ButtonsPage last;
  w.nav->push(last.screen("Last"));
  ASSERT_TRUE(testenv::waitUntil([&] { return last.buttons["A"]->isVisible(); }));
  hold(&w.view, Qt::Key_Escape, GetParam().strokes);
  EXPECT_EQ(w.names(), (QStringList{"Home", "Middle"}));
  hold(&w.view, Qt::Key_Escape, {{true, false, 5000}, {false, false, 5080}});
  EXPECT_EQ(w.names(), QStringList{"Home"});
}

TEST_P(HeldKeys, OnOnePageArrowsRepeatAndEnterPressesOnce) {
  QStringList heard;
  page.handler = [&](const vireo::KeyEvent& k) {
    heard.append(k.label + (k.isRepeat ? " held" : ""));
    return false;
  };
  start();
  focus("A");
  hold(&w.view, Qt::Key_Down, GetParam().strokes);
  // Every repeat moves on, and screens see it as held: A, D, then F and stay.
  EXPECT_EQ(focusedName(&w.view), "F");
  ASSERT_FALSE(heard.isEmpty());
  EXPECT_EQ(heard.first(), "Arrow Down");
  EXPECT_EQ(heard.filter("Arrow Down").size(), heard.filter("held").size() + 1) << heard.join(", ").toStdString();
  hold(&w.view, Qt::Key_Return, GetParam().strokes);
  EXPECT_EQ(page.journal->events.filter("clicked"), QStringList{"clicked F"});
}

INSTANTIATE_TEST_SUITE_P(Holds, HeldKeys, ::testing::ValuesIn(kHolds),
                         [](const ::testing::TestParamInfo<HoldCase>& i) { return std::string(i.param.name); });

namespace {

// One key event of the remote's Select as X delivers it: a key the keyboard lacks, mapped to
// a spare key code for the moment of the press, so that its release (and a repeat) can come
// as that code without the keysym.
void selectStroke(QWidget* view, const Stroke& s, quint32 keysym) {
  constexpr quint32 kSpareCode = 8;
  QKeyEvent e(s.down ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, kSpareCode, keysym, 0,
              QString(), s.repeat);
  e.setTimestamp(s.stamp);
  QApplication::sendEvent(view->windowHandle(), &e);
}

}  // namespace

// A press whose release never came (the focus or the window changed in between, or X
// delivered it as another key) leaves no key down: the next press acts, and its own
// repeats, flagged or paired with a release, still do not.
TEST_F(Traversal, AfterALostReleaseTheNextPressActsAndItsRepeatsDoNot) {
  constexpr quint32 kSelect = 0xff60;
  struct Step {
    Stroke stroke;
    quint32 keysym;  // Select only: 0 is the spare code delivered without its keysym
    int clicks;      // clicks of A after this step
  };
  struct Case {
    const char* name;
    int key;  // 0: Select as X delivers it
    std::vector<Step> steps;
  };
  const std::vector<Case> cases = {
      {"Return",
       Qt::Key_Return,
       {{{true, false, 100}, 0, 1},
        // no release: it was lost
        {{true, false, 900}, 0, 2},
        {{false, false, 1560}, 0, 2},
        {{true, false, 1560}, 0, 2},  // X's repeat, unflagged
        {{false, true, 1600}, 0, 2},
        {{true, true, 1600}, 0, 2},  // one Qt flagged
        {{false, false, 1700}, 0, 2},
        {{true, false, 2500}, 0, 3}}},
      {"Select",
       0,
       {{{true, false, 100}, kSelect, 1},
        {{false, false, 180}, 0, 1},  // released as the bare code: still the same key
        {{true, false, 900}, kSelect, 2},
        // no release: it was lost
        {{true, false, 1700}, kSelect, 3},
        {{false, false, 2360}, 0, 3},
        {{true, false, 2360}, kSelect, 3},  // a repeat whose release came without the keysym
        {{false, false, 2400}, 0, 3},
        {{true, false, 2400}, 0, 3},
        {{false, false, 2500}, kSelect, 3},
        {{true, false, 3200}, kSelect, 4}}},
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    focus("A");
    page.journal->events.clear();
    for (const Step& s : c.steps) {
      if (c.key) stroke(&w.view, c.key, s.stroke);
      else selectStroke(&w.view, s.stroke, s.keysym);
      EXPECT_EQ(page.journal->events.filter("clicked").size(), s.clicks)
          << (s.stroke.down ? "press at " : "release at ") << s.stroke.stamp;
    }
    EXPECT_EQ(page.journal->events.filter("clicked"), QStringList(c.steps.back().clicks, QStringLiteral("clicked A")));
  }
}
