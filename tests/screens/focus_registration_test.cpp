// Focus registration: one frame after a named page is pushed, the focus nodes on the
// navigator are recorded under its name and the first one is focused if none is.
#include <QVBoxLayout>

#include "app_env.h"
#include "remote_navigation.h"
#include "route_observer.h"
#include "launcher/newhome2.h"
#include "updater/splash_screen.h"

namespace {

using screens::AppTest;

// A page with focus elements whose nodes it owns; it may ask focus for one of them.
class Page : public vireo::Screen {
 public:
  Page(QString name, int nodes, int focused = -1) : name(std::move(name)), nodes(nodes), focused(focused) {}
  QString name;
  int nodes;
  int focused;
  vireo::State* createState() const override;
  QString typeName() const override { return name; }
};

class PageState : public vireo::State {
 public:
  QList<vireo::FocusNode*> nodes;

 protected:
  void initState() override {
    const Page& p = widget<Page>();
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < p.nodes; ++i) {
      auto* node = new vireo::FocusNode(this, p.name + QString::number(i));
      nodes.append(node);
      layout->addWidget(new vireo::Focus(this, node));
    }
    // A focus element with a node of its own is not listed.
    layout->addWidget(new vireo::Focus(this));
    if (p.focused >= 0) nodes[p.focused]->requestFocus();
  }
};

vireo::State* Page::createState() const { return new PageState(); }

// A bare navigator with the application's observer, in a shown window.
class FocusRegistration : public ::testing::Test {
 protected:
  FocusRegistration() {
    view.resize(640, 360);
    auto* layout = new QVBoxLayout(&view);
    nav = new vireo::Navigator(&view);
    layout->addWidget(nav);
    nav->addObserver(&observer);
    view.show();
    vireo::Navigator::setAnimationsEnabled(false);
  }
  PageState* top() const { return static_cast<PageState*>(nav->topState()); }
  static QWidget* focused() { return QApplication::focusWidget(); }
  // Nothing holds the focus, so any focus move shows.
  static void clearFocus() {
    if (QWidget* w = focused()) w->clearFocus();
    ASSERT_EQ(focused(), nullptr);
  }
  static void frames() { ASSERT_TRUE(screens::nextFrames(2)); }
  static QList<vireo::FocusNode*> registered(const QString& name) {
    return RemoteNavigation::instance().nodesFor(name);
  }
  // An earlier registration under `name`, so that "registered nothing" can be told
  // from "registered an empty list".
  void seed(const QString& name) { RemoteNavigation::instance().registerPageFocusNodes(name, {&stale}); }

  QWidget view;
  vireo::Navigator* nav;
  RemoteRouteObserver observer;
  vireo::FocusNode stale{nullptr, QStringLiteral("stale")};
};

TEST_F(FocusRegistration, ANamedPageGetsItsNodesRegisteredAndTheFirstFocused) {
  nav->setRoutes({{QStringLiteral("/page"), [] { return std::make_shared<Page>(QStringLiteral("P"), 3); }}});
  nav->setHome(std::make_shared<Page>(QStringLiteral("Home"), 0));
  frames();
  ASSERT_TRUE(nav->pushNamed(QStringLiteral("/page")));
  PageState* p = top();
  EXPECT_TRUE(registered(QStringLiteral("/page")).isEmpty()) << "not before the next frame";
  frames();
  EXPECT_EQ(registered(QStringLiteral("/page")), p->nodes);
  EXPECT_TRUE(testenv::waitUntil([&] { return p->nodes[0]->hasPrimaryFocus(); }));
}

TEST_F(FocusRegistration, AnUnnamedPushRegistersNothingAndMovesNoFocus) {
  nav->setHome(std::make_shared<Page>(QStringLiteral("Home"), 0));
  frames();
  seed(QString());
  clearFocus();
  nav->push(std::make_shared<Page>(QStringLiteral("Unnamed"), 2));
  PageState* p = top();
  frames();
  EXPECT_EQ(registered(QString()), QList<vireo::FocusNode*>{&stale});
  EXPECT_FALSE(p->nodes[0]->hasFocus());
  EXPECT_FALSE(p->nodes[1]->hasFocus());
  // The page itself holds the keys' focus (the navigator gives it to the top page), no node.
  EXPECT_EQ(focused(), p);
}

TEST_F(FocusRegistration, ANamedPageWithoutFocusElementsRegistersAnEmptyList) {
  nav->setRoutes({{QStringLiteral("/empty"), [] { return std::make_shared<Page>(QStringLiteral("Empty"), 0); }}});
  nav->setHome(std::make_shared<Page>(QStringLiteral("Home"), 0));
  frames();
  seed(QStringLiteral("/empty"));
  clearFocus();
  ASSERT_TRUE(nav->pushNamed(QStringLiteral("/empty")));
  frames();
  EXPECT_TRUE(registered(QStringLiteral("/empty")).isEmpty());
  EXPECT_EQ(focused(), top());
}

TEST_F(FocusRegistration, APageThatFocusedItsOwnNodeKeepsIt) {
  nav->setRoutes({{QStringLiteral("/listener"), [] { return std::make_shared<Page>(QStringLiteral("L"), 3, 2); }}});
  nav->setHome(std::make_shared<Page>(QStringLiteral("Home"), 0));
  frames();
  ASSERT_TRUE(nav->pushNamed(QStringLiteral("/listener")));
  PageState* p = top();
  ASSERT_TRUE(testenv::waitUntil([&] { return p->nodes[2]->hasPrimaryFocus(); }));
  frames();
  EXPECT_EQ(registered(QStringLiteral("/listener")), p->nodes);
  EXPECT_TRUE(p->nodes[2]->hasPrimaryFocus());
  EXPECT_FALSE(p->nodes[0]->hasFocus());
}

TEST_F(FocusRegistration, APageRemovedBeforeTheNextFrameRegistersNothing) {
  nav->setRoutes({{QStringLiteral("/gone"), [] { return std::make_shared<Page>(QStringLiteral("G"), 2); }}});
  nav->setHome(std::make_shared<Page>(QStringLiteral("Home"), 1));
  frames();
  seed(QStringLiteral("/gone"));
  ASSERT_TRUE(nav->pushNamed(QStringLiteral("/gone")));
  ASSERT_TRUE(nav->pop());
  frames();
  EXPECT_EQ(registered(QStringLiteral("/gone")), QList<vireo::FocusNode*>{&stale});
}

// The application's own named pages: the start screen ("/") and the launcher ("/home").
class AppFocusRegistration : public AppTest {};

TEST_F(AppFocusRegistration, TheStartScreenAndTheLauncherRegisterTheirNodes) {
  server.setAnswer("/api/services", 200, screens::json(QJsonArray{screens::service(QStringLiteral("Korvane"))}));
  server.failPath("/api/latest-update", fixture::Failure{fixture::FailKind::SlowBody, 200, 1500});
  startApp();
  auto* splash = qobject_cast<SplashScreenState*>(nav->topState());
  ASSERT_NE(splash, nullptr);
  ASSERT_TRUE(testenv::waitUntil([&] { return RemoteNavigation::instance().nodesFor(QStringLiteral("/")).contains(splash->focusNode()); }));
  // The start screen never asks for the focus itself: the registration gives it.
  EXPECT_TRUE(testenv::waitUntil([&] { return splash->focusNode()->hasFocus(); }));

  ASSERT_TRUE(waitForTop(QStringLiteral("AndroidTVLauncher2")));
  auto* launcher = qobject_cast<AndroidTVLauncherState*>(nav->topState());
  ASSERT_TRUE(testenv::waitUntil(
      [&] { return RemoteNavigation::instance().nodesFor(QStringLiteral("/home")).contains(launcher->_listenerFocusNode); }));
  // Something on the launcher holds the focus: its listener or, once services arrived, a tile.
  EXPECT_TRUE(testenv::waitUntil([&] { return launcher->_listenerFocusNode->hasFocus(); }));
  EXPECT_TRUE(testenv::waitUntil([&] { return !launcher->_serviceFocusNodes.empty() && launcher->_serviceFocusNodes[0]->hasFocus(); }));
}

}  // namespace
