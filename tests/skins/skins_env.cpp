/*
 * Prepares the state each screen test starts from and gives tests short ways to drive and query
 * the navigator. The server is shared between tests, so SetUp clears its answers, failures and
 * requests, then points fresh preferences at its https address before the navigator exists.
 * TearDown destroys the navigator first and only then flushes the deferred deletions.
 */
#include "skins_env.h"

#include <QWidget>

#include <vireo/focus.h>
#include <vireo/http.h>

#include "demo_fixture.h"

namespace skintest {

fixture::Server& server() {
  return testenv::sharedDemoServer();
}

void ScreenTest::SetUp() {
  fixture::Server& s = server();
  s.clearAnswers();
  s.clearFailures();
  s.clearRequests();
  auto& prefs = vireo::Preferences::openForTesting(testenv::scratchDir() + QStringLiteral("/preferences.json"));
  prefs.setString(QStringLiteral("api_url"), QString::fromStdString(s.httpsBase()));
  testenv::useLocalWebAddresses();
  prefs.setString(QStringLiteral("api_name"), QStringLiteral("Korvane"));
  vireo::AnimatedValue::setAnimationsEnabled(false);
  vireo::Navigator::setAnimationsEnabled(false);
  nav = std::make_unique<vireo::Navigator>();
  nav->resize(1280, 720);
  nav->QWidget::show();
}

void ScreenTest::TearDown() {
  nav.reset();
  // Routes are deleted later: let them go before the next test.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  vireo::AnimatedValue::setAnimationsEnabled(true);
  testenv::clearWebAddresses();
}

void ScreenTest::press(int qtKey) {
  // Keys go where the top screen has its focus (or its first focus element).
  vireo::State* state = nav->topState();
  QWidget* target = QApplication::focusWidget();
  // Focus may be missing or lie outside the top screen; the key then goes to the screen's first
  // Focus element, or to the state itself if it has none.
  if (!target || !state || !state->isAncestorOf(target)) target = state ? state->findChild<vireo::Focus*>() : nullptr;
  if (!target) target = state;
  QTest::keyClick(target, static_cast<Qt::Key>(qtKey));
  if (nav->topState()) nav->topState()->flushBuild();
}

QString ScreenTest::topType() const {
  return nav && nav->topRoute() ? nav->topRoute()->screen->typeName() : QString();
}

// Default is also the result when there is no route.
vireo::Transition ScreenTest::topTransition() const {
  return nav && nav->topRoute() ? nav->topRoute()->transition : vireo::Transition::Default;
}

void storeContinueWatching(const QString& key, const QString& json) {
  vireo::Preferences::instance().setString(key, json);
}

}  // namespace skintest
