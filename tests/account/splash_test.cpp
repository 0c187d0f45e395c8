// The classic splash on a clock the test moves: when it leaves, what the check stores,
// the "403" that logs the user out, and the settings it writes only when absent.
#include <functional>

#include <vireo/curves.h>
#include <vireo/timers.h>

#include "account_env.h"
#include "account/account_page.h"
#include "account/splash.h"

namespace {

using namespace accounttest;

class SplashTest : public AccountTest {
 protected:
  // The user's id is part of the path, with 0 for nobody logged in. The status argument is the
  // HTTP one; the "code" in the body stays 200 whatever it is.
  void answerCheck(qint64 id, const QJsonArray& values, int status = 200) {
    server->setContent("/version/check/0/" + std::to_string(id) + "/", status,
                       json(QJsonObject{{"code", 200}, {"values", values}}));
  }
  // Pushes the page and takes its state at once, without waiting, so that a test can look at the
  // splash before any time has passed on its clock.
  QPointer<SplashState> openSplash() {
    window->nav->push(std::make_shared<Splash>());
    return QPointer<SplashState>(qobject_cast<SplashState*>(window->nav->topState()));
  }
  // Takes the appearance of the key as the end of the check. This works only if the key was absent
  // before, so tests that log in must remove it first or wait for something else.
  bool checkDone() { return testenv::waitUntil([&] { return prefs().containsKey("NEW_SUBSCRIBE_ENABLED"); }); }
};

TEST_F(SplashTest, AFastCheckLeavesAtFiveSecondsAndASlowOneWhenItEnds) {
  {
    // Created before the splash so that the splash's timers run on it. The inner block ends its
    // life before the second half makes its own clock.
    vireo::FakeClock clock;
    answerCheck(0, QJsonArray{entry("subscription", "TRUE")});
    QPointer<SplashState> s = openSplash();
    ASSERT_TRUE(s);
    ASSERT_TRUE(checkDone());
    EXPECT_EQ(prefs().getString("NEW_SUBSCRIBE_ENABLED"), "TRUE");
    // Stops one millisecond short of the five seconds; the next step completes 4999 + 1 = 5000.
    clock.advance(4999);
    EXPECT_EQ(window->topName(), "Splash");
    clock.advance(1);
    EXPECT_EQ(window->topName(), "Home");
  }
  window->nav->pop();
  {
    prefs().remove("NEW_SUBSCRIBE_ENABLED");
    vireo::FakeClock clock;
    // The slow body takes real time, which the fake clock does not shorten. The clock can
    // therefore pass five seconds while the check is still open, and the page then leaves without
    // another advance.
    server->failPath(server->contentPath("/version/check/0/0/"), {fixture::FailKind::SlowBody, 200, 800});
    QPointer<SplashState> s = openSplash();
    ASSERT_TRUE(s);
    clock.advance(8000);
    EXPECT_EQ(window->topName(), "Splash") << "the check has not ended";
    EXPECT_TRUE(testenv::waitUntil([&] { return window->topName() == "Home"; }));
  }
}

// A check that fails, or whose answer is not the one described (an object with a list
// "values" of objects), counts as no answer: nothing is stored, nobody is logged out.
TEST_F(SplashTest, AFailedCheckChangesNothingAndStillLeaves) {
  const std::string path = server->contentPath("/version/check/0/1/");
  const struct {
    const char* name;
    // Each case sets up the server by itself, since some need a failure and others a changed
    // answer.
    std::function<void()> serve;
  } cases[] = {
      {"status 500",
       [&] {
         server->failPath(path, {fixture::FailKind::Status, 500});
       }},
      {"200 without values",
       [&] {
         server->setContent("/version/check/0/1/", 200, json(QJsonObject{{"code", 200}}));
       }},
      {"200, values not a list",
       [&] {
         server->setContent("/version/check/0/1/", 200,
                            json(QJsonObject{{"code", 200}, {"values", entry("subscription", "TRUE")}}));
       }},
      {"200, not JSON", [&] { server->setContent("/version/check/0/1/", 200, "subscription=TRUE"); }},
      // A list whose entries are not all objects is not the list described, whatever the
      // objects among them say.
      {"200, values [1]", [&] { answerCheck(1, QJsonArray{1}); }},
      {"200, values [\"x\"]", [&] { answerCheck(1, QJsonArray{"x"}); }},
      {"200, values [null]", [&] { answerCheck(1, QJsonArray{QJsonValue()}); }},
      {"200, values [[]]", [&] { answerCheck(1, QJsonArray{QJsonValue(QJsonArray{})}); }},
      {"200, a subscription then 3",
       [&] {
         // The good entry comes before the bad one, so the whole list has to be checked before any
         // of it is acted on; storing entry by entry would leave "TRUE" behind.
         answerCheck(1, QJsonArray{entry("subscription", "TRUE"), 3});
       }},
      {"200, a subscription, a 403 second, then \"x\"",
       [&] {
         answerCheck(1, QJsonArray{entry("subscription", "TRUE"), entry("state", "403"), "x"});
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Stored as "FALSE" because the answers that carry a subscription say "TRUE"; a value wrongly
    // taken from them would be seen.
    logInDemoUser("FALSE");
    // Lifts the status 500 of the first case, which would otherwise hide the answers of the later
    // ones.
    server->clearFailures();
    c.serve();
    // The server's count runs on through the cases, so the wait below looks for one more than
    // before.
    const int asked = server->countRequests("GET", path);
    vireo::FakeClock clock;
    QPointer<SplashState> s = openSplash();
    ASSERT_TRUE(testenv::waitUntil([&] { return server->countRequests("GET", path) == asked + 1; }));
    // checkDone() would return at once here, as the login has already stored the key. The request
    // count and this flag are used to wait instead.
    ASSERT_TRUE(testenv::waitUntil([&] { return s && s->redirectArmed; }));
    EXPECT_EQ(prefs().getString("NEW_SUBSCRIBE_ENABLED"), "FALSE");
    clock.advance(5000);
    EXPECT_EQ(window->topName(), "Home");
    EXPECT_EQ(prefs().getBool("LOGGED_USER"), true);
    window->nav->pop();
  }
}

TEST_F(SplashTest, TheCheckStoresTheLastSubscriptionAndA403SecondEntryLogsOut) {
  // With no subscription entry "X" is stored; with several, the last one counts. A 403 logs out
  // only as the second entry, as text or as a number and under any name; in first or third place
  // it is ignored.
  const struct {
    const char* name;
    QJsonArray values;
    QString stored;
    bool loggedOut;
  } cases[] = {
      {"none", QJsonArray{entry("other", "1")}, "X", false},
      {"the later wins", QJsonArray{entry("subscription", "A"), entry("state", "200"), entry("subscription", "B")}, "B",
       false},
      {"403 second, text", QJsonArray{entry("subscription", "TRUE"), entry("state", "403")}, "TRUE", true},
      {"403 second, number, any name", QJsonArray{entry("subscription", "TRUE"), entry("zzz", 403)}, "TRUE", true},
      {"403 first", QJsonArray{entry("state", "403"), entry("subscription", "TRUE")}, "TRUE", false},
      {"403 third", QJsonArray{entry("subscription", "TRUE"), entry("a", "1"), entry("state", "403")}, "TRUE", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    logInDemoUser();
    // The login stored a value here; it has to go so that checkDone() waits for the one the check
    // writes.
    prefs().remove("NEW_SUBSCRIBE_ENABLED");
    answerCheck(1, c.values);
    vireo::FakeClock clock;
    QPointer<SplashState> s = openSplash();
    ASSERT_TRUE(checkDone());
    EXPECT_EQ(prefs().getString("NEW_SUBSCRIBE_ENABLED"), c.stored);
    if (c.loggedOut) {
      // The subscription is stored before the log-out has finished, so the removal of the user's
      // keys needs a wait of its own.
      ASSERT_TRUE(testenv::waitUntil([&] { return !prefs().containsKey("LOGGED_USER"); }));
      for (const QString& key : account::userKeys()) EXPECT_FALSE(prefs().containsKey(key)) << key.toStdString();
      EXPECT_TRUE(secure().isEmpty());
      EXPECT_EQ(toastText(), "You have logout in successfully !");
    } else {
      // The condition is never true, so this simply lets events run for a short while, giving a
      // wrong log-out the chance to happen before the user is checked.
      testenv::waitUntil([] { return false; }, 50);
      EXPECT_EQ(prefs().getBool("LOGGED_USER"), true);
    }
    clock.advance(5000);
    EXPECT_EQ(window->topName(), "Home") << "the splash leads to the home either way";
    window->nav->pop();
  }
}

TEST_F(SplashTest, NobodyLoggedInIsCheckedAsZeroAndA403ShowsNoToast) {
  // The 403 is in second place, where it would log a user out, so the missing toast is due to
  // nobody being logged in.
  answerCheck(0, QJsonArray{entry("subscription", "FALSE"), entry("state", "403")});
  vireo::FakeClock clock;
  QPointer<SplashState> s = openSplash();
  ASSERT_TRUE(checkDone());
  EXPECT_EQ(server->countRequests("GET", server->contentPath("/version/check/0/0/")), 1);
  testenv::waitUntil([] { return false; }, 50);
  EXPECT_EQ(toastText(), QString());
}

TEST_F(SplashTest, AFailingSecureDeleteKeepsTheUserAndStillLeaves) {
  logInDemoUser();
  vireo::SecureStore::instance().failFor(vireo::SecureStore::Operation::Remove, "TOKEN_USER");
  answerCheck(1, QJsonArray{entry("subscription", "TRUE"), entry("state", "403")});
  vireo::FakeClock clock;
  QPointer<SplashState> s = openSplash();
  // The toast marks the end of the failed log-out. The user's preferences are read after it, when
  // they would already be gone if they had been removed first.
  ASSERT_TRUE(testenv::waitUntil([&] { return toastText() == account::kCancelled; }));
  EXPECT_EQ(prefs().getBool("LOGGED_USER"), true);
  EXPECT_EQ(prefs().getInt("ID_USER"), 1);
  clock.advance(5000);
  EXPECT_EQ(window->topName(), "Home");
}

TEST_F(SplashTest, TheStripesAndTheLogoArriveOnTime) {
  // Two settings are given values before the splash opens and must keep them; the two left absent
  // must be filled in, the colour with 1 and the background with 0.
  prefs().setInt("subtitle_size", 40);
  prefs().setBool("subtitle_enabled", true);
  vireo::FakeClock clock;
  QPointer<SplashState> s = openSplash();
  ASSERT_TRUE(s);
  EXPECT_EQ(prefs().getInt("subtitle_size"), 40) << "present settings stay";
  EXPECT_EQ(prefs().getBool("subtitle_enabled"), true);
  EXPECT_EQ(prefs().getInt("subtitle_color"), 1);
  EXPECT_EQ(prefs().getInt("subtitle_background"), 0);
  // Brackets the moment of the purple stripe: absent at 1199, there at 1200. The 600 added later
  // makes 1800, when the white one expands and the logo comes.
  clock.advance(1199);
  EXPECT_FALSE(s->showDeepPurple);
  EXPECT_TRUE(s->showRedAccent);
  clock.advance(1);
  EXPECT_TRUE(s->showDeepPurple);
  EXPECT_FALSE(s->showWhite);
  clock.advance(600);
  EXPECT_TRUE(s->expandWhite);
  EXPECT_TRUE(s->showLogo);
  s->flushBuild();
  // The stripes all start moving in this one build; wait for every move to end, not for
  // values near their ends (a slow machine shows the frame just before the last one).
  ASSERT_TRUE(testenv::waitUntil([] { return vireo::AnimatedValue::runningCount() == 0; }));
  // Layer 1 ends at 6/7 and layer 6 at 1/7, while layer 7 covers the full span from 0 to 1. The
  // tolerance is there because sevenths have no exact binary form.
  EXPECT_NEAR(s->layerSpans()[1].second, 6.0 / 7, 1e-9);
  EXPECT_NEAR(s->layerSpans()[6].second, 1.0 / 7, 1e-9);
  EXPECT_NEAR(s->layerSpans()[7].first, 0.0, 1e-9);
  EXPECT_NEAR(s->layerSpans()[7].second, 1.0, 1e-9);
  EXPECT_TRUE(s->logoVisible());
}

}  // namespace
