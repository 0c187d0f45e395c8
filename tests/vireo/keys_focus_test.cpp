// Keys as screens read them, focus nodes and focus elements, and the small platform
// services whose answers screens rely on.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <vireo/focus.h>
#include <vireo/keys.h>
#include <vireo/platform.h>

#include "paint_watch.h"
#include "test_env.h"
#include "test_screens.h"

namespace {

using vireo::KeyEvent;
using vireo::LogicalKey;

// Checks how key presses, focus and taps travel through vireo's focus elements, and what a few
// platform services answer. Most focus tests build a small widget tree, attach nodes that live on
// the test's stack, show the window, and wait until a node holds primary focus before sending
// input or moving the focus. Key handlers append what they receive to a local list, and their
// return value decides whether an enclosing element hears the key too. The link, version and
// plugin tests need no window and compare plain answers with expected ones.
struct KeyCase {
  int qtKey;
  LogicalKey key;
  const char* label;
  // Expected androidKeyCode, 0 for keys that have none in this table. It also decides the isArrow
  // expectation, so an arrow row must carry a code from 19 to 22.
  int tvCode;
  bool activate;
  bool back;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// KeyCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.label; }

class Keys : public ::testing::TestWithParam<KeyCase> {};

// Keys reach a screen through a focused element, as a user's key would.
TEST_P(Keys, ReachAFocusedElementWithLogicalKeyLabelAndTvCode) {
  const KeyCase& c = GetParam();
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  vireo::FocusNode node;
  // The window owns the element through Qt's parent link, so the test never deletes it. The node
  // is only lent to the element and stays on the stack.
  auto* focus = new vireo::Focus(&window, &node);
  layout->addWidget(focus);
  QList<KeyEvent> seen;
  focus->setOnKey([&](const KeyEvent& e) {
    seen.append(e);
    return true;
  });
  window.show();
  node.requestFocus();
  // A window becomes active through the event loop, so focus cannot be expected right after show.
  // A key sent earlier could miss the handler.
  ASSERT_TRUE(testenv::waitUntil([&] { return node.hasPrimaryFocus(); }));
  // The key goes to the widget Qt reports as focused, which need not be the element itself. The
  // element is the fallback when Qt reports none.
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : focus, static_cast<Qt::Key>(c.qtKey));
  // keyClick sends a press and a release, so a size of 1 shows that the release was held back. The
  // assertion also guards first() below against an empty list.
  ASSERT_EQ(seen.size(), 1) << "key-ups are not delivered unless asked for";
  // This refers to an entry inside the list, so it must not be used after the list is cleared
  // below.
  const KeyEvent& e = seen.first();
  EXPECT_TRUE(e.isDown);
  EXPECT_EQ(e.key, c.key);
  EXPECT_EQ(e.label, QString::fromUtf8(c.label));
  EXPECT_EQ(e.androidKeyCode, c.tvCode);
  EXPECT_EQ(e.isActivate(), c.activate);
  EXPECT_EQ(e.isBack(), c.back);
  // Codes 19 to 22 are the four arrows. Enter and Select with 23, and the keys with 0, fall
  // outside the range and must not count as arrows.
  EXPECT_EQ(e.isArrow(), c.tvCode >= 19 && c.tvCode <= 22);

  focus->setWantsKeyUp(true);
  // Emptied so that the size checked next counts the second click alone: one press followed by one
  // release.
  seen.clear();
  QTest::keyClick(focus, static_cast<Qt::Key>(c.qtKey));
  ASSERT_EQ(seen.size(), 2);
  EXPECT_TRUE(seen[0].isDown);
  EXPECT_FALSE(seen[1].isDown);
  EXPECT_EQ(seen[1].androidKeyCode, c.tvCode);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Keys,
    ::testing::Values(KeyCase{Qt::Key_Up, LogicalKey::ArrowUp, "Arrow Up", 19, false, false},
                      KeyCase{Qt::Key_Down, LogicalKey::ArrowDown, "Arrow Down", 20, false, false},
                      KeyCase{Qt::Key_Left, LogicalKey::ArrowLeft, "Arrow Left", 21, false, false},
                      KeyCase{Qt::Key_Right, LogicalKey::ArrowRight, "Arrow Right", 22, false, false},
                      KeyCase{Qt::Key_Return, LogicalKey::Enter, "Enter", 23, true, false},
                      KeyCase{Qt::Key_Enter, LogicalKey::Enter, "Enter", 23, true, false},
                      KeyCase{Qt::Key_Select, LogicalKey::Select, "Select", 23, true, false},
                      KeyCase{Qt::Key_Escape, LogicalKey::Escape, "Escape", 0, false, true},
                      KeyCase{Qt::Key_Back, LogicalKey::GoBack, "Go Back", 0, false, true},
                      KeyCase{Qt::Key_A, LogicalKey::Other, "A", 0, false, false}),
    [](const ::testing::TestParamInfo<KeyCase>& i) {
      // GoogleTest accepts only letters, digits and underscores in a case name, so spaces are
      // replaced: "Arrow Up" becomes "Arrow_Up".
      std::string n = i.param.label;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      // The index keeps names unique. The Return and Enter rows share the label "Enter" and become
      // Enter_4 and Enter_5.
      return n + "_" + std::to_string(i.index);
    });

// Under X11 a held key can reach Qt as release/press pairs stamped with one instant that
// Qt does not mark as repeats (when the page was busy between them). A screen must still
// see them as repeats, and a new press after a real release as a new press.
TEST(Keys, APressAtTheInstantOfItsReleaseIsARepeat) {
  vireo::Navigator::setAnimationsEnabled(false);
  auto journal = std::make_shared<vtest::Journal>();
  vtest::Window w;
  w.nav->setHome(vtest::probe(QStringLiteral("Page"), journal));
  vtest::ProbeState* page = w.top();
  ASSERT_TRUE(testenv::waitUntil([&] { return page->node->hasPrimaryFocus(); }));
  QList<KeyEvent> seen;
  page->focus->setOnKey([&](const KeyEvent& e) {
    seen.append(e);
    return true;
  });
  // Sends a key event with a timestamp chosen by the test. sendEvent delivers before it returns
  // and does not take ownership, so the event can live on the stack and the list is up to date
  // right after each call.
  auto send = [&](QEvent::Type type, int key, quint64 time, bool autoRepeat = false) {
    QKeyEvent e(type, key, Qt::NoModifier, QString(), autoRepeat);
    e.setTimestamp(time);
    QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : page->focus, &e);
  };
  const struct {
    QEvent::Type type;
    int key;
    quint64 time;
    // The auto-repeat flag put on the event, as opposed to what the screen should conclude from
    // it. The third step has it false and still expects a repeat, because Return was released at
    // 1660 and pressed at 1660.
    bool qtRepeat;
    bool repeat;  // what the screen must see; only presses are checked
  } steps[] = {
      {QEvent::KeyPress, Qt::Key_Return, 1000, false, false},
      {QEvent::KeyRelease, Qt::Key_Return, 1660, false, false},
      {QEvent::KeyPress, Qt::Key_Return, 1660, false, true},   // the server's repeat
      {QEvent::KeyRelease, Qt::Key_Return, 1700, false, false},
      {QEvent::KeyPress, Qt::Key_Return, 1700, true, true},    // one Qt did see
      {QEvent::KeyRelease, Qt::Key_Return, 1740, false, false},
      {QEvent::KeyPress, Qt::Key_Right, 1740, false, false},   // another key at that instant
      {QEvent::KeyRelease, Qt::Key_Right, 1800, false, false},
      {QEvent::KeyPress, Qt::Key_Return, 2500, false, false},  // pressed again later
  };
  int presses = 0;
  for (const auto& s : steps) {
    send(s.type, s.key, s.time, s.qtRepeat);
    if (s.type != QEvent::KeyPress) continue;
    ++presses;
    // Each press must arrive exactly once and releases not at all, so the list grows by one per
    // press. It also makes last() valid.
    ASSERT_EQ(seen.size(), presses);
    EXPECT_EQ(seen.last().isRepeat, s.repeat) << "press at " << s.time;
  }
}

TEST(Focus, UnhandledKeysGoToTheEnclosingElement) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* outer = new vireo::Focus(&window);
  layout->addWidget(outer);
  auto* innerLayout = new QVBoxLayout(outer);
  vireo::FocusNode node;
  auto* inner = new vireo::Focus(outer, &node);
  innerLayout->addWidget(inner);
  QStringList heard;
  inner->setOnKey([&](const KeyEvent& e) {
    heard.append(QStringLiteral("inner ") + e.label);
    // Only Arrow Down is claimed here. Arrow Up returns false and so travels on to the outer
    // handler.
    return e.key == LogicalKey::ArrowDown;
  });
  outer->setOnKey([&](const KeyEvent& e) {
    heard.append(QStringLiteral("outer ") + e.label);
    return true;
  });
  window.show();
  node.requestFocus();
  ASSERT_TRUE(testenv::waitUntil([&] { return node.hasPrimaryFocus(); }));
  QTest::keyClick(inner, Qt::Key_Down);
  QTest::keyClick(inner, Qt::Key_Up);
  // Order matters: the inner element hears both keys first, and the outer one hears only the key
  // that was declined.
  EXPECT_EQ(heard, (QStringList{QStringLiteral("inner Arrow Down"), QStringLiteral("inner Arrow Up"),
                                QStringLiteral("outer Arrow Up")}));
  // The outer element counts as focused while something inside it is.
  EXPECT_TRUE(outer->node()->hasFocus());
  // Primary focus belongs to the one node that was asked, while hasFocus also holds for the
  // elements around it.
  EXPECT_FALSE(outer->node()->hasPrimaryFocus());
}

TEST(Focus, ANodeAskedForFocusBeforeItsElementIsShownGetsItOnceShown) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  vireo::FocusNode early;
  early.requestFocus();  // no element yet
  // A rival that never asks for focus, to show that the earlier request decides who gets it and
  // not merely being in the window.
  vireo::FocusNode other;
  auto* a = new vireo::Focus(&window, &other);
  layout->addWidget(a);
  auto* b = new vireo::Focus(&window, &early);
  layout->addWidget(b);
  EXPECT_FALSE(early.hasFocus());
  window.show();
  EXPECT_TRUE(testenv::waitUntil([&] { return early.hasPrimaryFocus(); }));
  EXPECT_FALSE(other.hasFocus());
  // Giving up focus takes effect at once, so no wait is needed before the check.
  early.unfocus();
  EXPECT_FALSE(early.hasFocus());
}

TEST(Focus, ATapReachesTheElementThatWasTapped) {
  QWidget window;
  window.resize(200, 100);
  auto* layout = new QVBoxLayout(&window);
  auto* a = new vireo::Focus(&window);
  auto* b = new vireo::Focus(&window);
  layout->addWidget(a);
  layout->addWidget(b);
  QStringList taps;
  a->setOnTap([&] { taps.append(QStringLiteral("a")); });
  b->setOnTap([&] { taps.append(QStringLiteral("b")); });
  window.show();
  QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
  // A right click must not count as a tap. If it did, the list would read b, a.
  QTest::mouseClick(a, Qt::RightButton, {}, a->rect().center());
  EXPECT_EQ(taps, QStringList{QStringLiteral("b")});
}

// The walk that the route observer relies on: creator-given nodes only, a parent before
// its children, children in order; elements with a node of their own are passed over
// but what is inside them is not.
TEST(Focus, FindAllFocusNodesListsCreatorNodesInTreeOrder) {
  QWidget root;
  vireo::FocusNode a(nullptr, QStringLiteral("a")), b(nullptr, QStringLiteral("b")), c(nullptr, QStringLiteral("c")),
      d(nullptr, QStringLiteral("d"));
  auto* fa = new vireo::Focus(&root, &a);
  // Made without a node argument, so it is passed over by the walk, yet b inside it must still be
  // found.
  auto* own = new vireo::Focus(fa);  // a node of its own
  new vireo::Focus(own, &b);
  // An ordinary widget between focus elements must not stop the walk, or c and d would be missing.
  auto* plain = new QWidget(&root);
  auto* scope = new vireo::Focus(plain, &c);
  scope->setScope(true);
  new vireo::Focus(scope, &d);
  QStringList labels;
  for (auto* n : vireo::findAllFocusNodes(&root)) labels.append(n->debugLabel());
  EXPECT_EQ(labels, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));
  // The child found here is the element with its own node. It is left out even as the starting
  // point, so the single result is b.
  EXPECT_TRUE(vireo::findAllFocusNodes(fa->findChild<vireo::Focus*>()).size() == 1);
  EXPECT_TRUE(vireo::findAllFocusNodes(nullptr).isEmpty());
}

namespace {
// A kind of focus element that draws its own focus, as buttons do.
class RingedFocus : public vireo::Focus {
 public:
  using vireo::Focus::Focus;

 protected:
  // The colour depends on focus, so this kind needs a repaint both when it gains focus and when it
  // loses it.
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), hasFocus() ? Qt::white : Qt::darkGray); }
};

// A page of its own kind whose look never shows the focus (its parts do).
class PlainPage : public vireo::Focus {
 public:
  // A subclass that makes no such call, like the ringed one, is expected to repaint on focus, so
  // this kind has to opt out itself.
  PlainPage(QWidget* parent, vireo::FocusNode* node) : vireo::Focus(parent, node) { setRepaintsOnFocus(false); }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::black); }
};

// The widget's rectangle in window coordinates, to compare with what the watch records. The ring
// at 20, 20 inside a listener at 0, 0 gives 20, 20 with size 100 by 40.
QRegion areaOf(const QWidget* w) { return QRegion(QRect(w->mapTo(w->window(), QPoint()), w->size())); }
}  // namespace

// Moving the focus repaints the elements that draw it, and only them: a plain element (a
// screen's key listener over the whole window) or a page that says its look never shows
// the focus repaints none of what it covers.
TEST(Focus, OnlyElementsThatDrawTheirFocusAreRepaintedWhenItMoves) {
  QWidget window;
  window.resize(400, 300);
  auto* picture = new QWidget(&window);  // what a screen shows beneath its key listener
  picture->setGeometry(window.rect());
  picture->setAutoFillBackground(true);
  vireo::FocusNode listenerNode, ringNode, pageNode;
  auto* listener = new vireo::Focus(&window, &listenerNode);
  listener->setGeometry(window.rect());
  auto* ring = new RingedFocus(listener, &ringNode);
  ring->setGeometry(20, 20, 100, 40);
  auto* page = new PlainPage(listener, &pageNode);
  page->setGeometry(20, 100, 300, 150);
  EXPECT_FALSE(listener->repaintsOnFocus());
  EXPECT_TRUE(ring->repaintsOnFocus());
  EXPECT_FALSE(page->repaintsOnFocus());
  window.show();
  ringNode.requestFocus();
  ASSERT_TRUE(testenv::waitUntil([&] { return ringNode.hasPrimaryFocus(); }));
  // The first paints of the new window and of the ring's focus must be over, or they would be
  // counted against the first move.
  ASSERT_TRUE(testenv::waitForQuiet(&window));

  struct Move {
    const char* to;
    vireo::FocusNode* node;
    QRegion repainted;
  };
  // The order is part of the test: each move starts from where the previous one left the focus.
  // The ring's area is expected when the ring gains or loses focus, and nothing when focus goes
  // from page to listener.
  const Move moves[] = {
      {"the listener, from the ring", &listenerNode, areaOf(ring)},
      {"the ring, from the listener", &ringNode, areaOf(ring)},
      {"the page, from the ring", &pageNode, areaOf(ring)},
      {"the listener, from the page", &listenerNode, QRegion()},
  };
  for (const Move& m : moves) {
    // A fresh watch for each move, so paints from an earlier one are not carried over.
    testenv::PaintWatch watch(&window);
    m.node->requestFocus();
    ASSERT_TRUE(m.node->hasPrimaryFocus()) << m.to;
    ASSERT_TRUE(testenv::waitForQuiet(&window));
    // Equality, not containment: painting too much fails just as painting too little does.
    EXPECT_EQ(watch.painted, m.repainted) << m.to << ": " << watch.log.join(QStringLiteral("; ")).toStdString();
  }
}

TEST(Focus, ANodeOutlivingItsElementIsSafe) {
  // Declared outside the block so that it outlives the window, which deletes the element at the
  // closing brace.
  vireo::FocusNode node;
  {
    QWidget window;
    new vireo::Focus(&window, &node);
    window.show();
    node.requestFocus();
  }
  // The node must have dropped its pointer when the element was destroyed, otherwise this would
  // still point to freed memory.
  EXPECT_EQ(node.element(), nullptr);
  EXPECT_FALSE(node.hasFocus());
  node.requestFocus();  // no element: remembered, harmless
  EXPECT_FALSE(node.hasFocus());
}

struct LinkCase {
  const char* url;
  bool opens;
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.url; }

class UrlLauncherLinks : public ::testing::TestWithParam<LinkCase> {};

TEST_P(UrlLauncherLinks, OnlyWebLinksGoToTheBrowser) {
  // Only asks whether the link would be accepted, so running the test opens no browser.
  EXPECT_EQ(vireo::UrlLauncher::canLaunch(QUrl(QString::fromUtf8(GetParam().url))), GetParam().opens);
}

INSTANTIATE_TEST_SUITE_P(Table, UrlLauncherLinks,
                         ::testing::Values(LinkCase{"https://www.example.com/watch?v=1", true},
                                           LinkCase{"http://example.com", true},
                                           LinkCase{"HTTPS://EXAMPLE.COM/x", true},
                                           LinkCase{"file:///etc/passwd", false},
                                           LinkCase{"javascript:alert(1)", false},
                                           LinkCase{"ftp://example.com/a", false},
                                           LinkCase{"mailto:a@example.com", false},
                                           LinkCase{"https://", false},
                                           LinkCase{"/relative/path", false},
                                           LinkCase{"", false}));

TEST(Platform, VersionTextSplitsIntoVersionAndBuildNumber) {
  struct Case {
    const char* text;
    const char* version;
    const char* build;
  };
  // The text splits at the plus sign: "1.0.9+10" gives 1.0.9 and 10. With no plus, or nothing
  // after it, the build number is empty.
  for (const Case& c : {Case{"1.0.9+10", "1.0.9", "10"}, Case{"2.0", "2.0", ""}, Case{"3.1.4+", "3.1.4", ""}}) {
    const auto info = vireo::PackageInfo::fromVersionText(QString::fromUtf8(c.text));
    EXPECT_EQ(info.version, QString::fromUtf8(c.version)) << c.text;
    EXPECT_EQ(info.buildNumber, QString::fromUtf8(c.build)) << c.text;
  }
  const auto platform = vireo::PackageInfo::fromPlatform();
  // The running program's own version is written out here, so raising it means changing these two
  // expectations as well.
  EXPECT_EQ(platform.version, QStringLiteral("1.0.9"));
  EXPECT_EQ(platform.buildNumber, QStringLiteral("10"));
}

TEST(Platform, PluginsAreKnownByNameOnly) {
  EXPECT_FALSE(vireo::Plugins::registerBuiltin(QStringLiteral("no_such_plugin")));
  EXPECT_FALSE(vireo::Plugins::isRegistered(QStringLiteral("no_such_plugin")));
  EXPECT_TRUE(vireo::Plugins::registerBuiltin(QStringLiteral("url_launcher")));
  // Registering a name again still reports success, but the count below shows it is kept once.
  EXPECT_TRUE(vireo::Plugins::registerBuiltin(QStringLiteral("url_launcher")));
  EXPECT_EQ(vireo::Plugins::registered().count(QStringLiteral("url_launcher")), 1);
  vireo::Plugins::registerAll();
  // One plugin was registered by hand before registerAll, so equal sizes show that it was not
  // added a second time and that the unknown name left no entry.
  EXPECT_EQ(vireo::Plugins::registered().size(), vireo::Plugins::builtinNames().size());
  EXPECT_NE(vireo::WindowManager::instance(), nullptr);
}

}  // namespace
