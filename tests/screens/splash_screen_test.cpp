// The start screen: the release check, the address check, then the launcher; keys are
// only reported.
#include <optional>

#include <QFile>

#include "app_env.h"
#include "account/account_screens.h"
#include "updater/splash_screen.h"

namespace {

using screens::AppTest;

// Runs the app against a scripted server and checks what the start screen asks for, prints, stores
// and opens. Except in the start route case, which only builds the configuration, answers and
// stored values are set up first, because startApp() sets the requests going. After that the cases
// wait on the navigator, the printed lines, the server's request list and the shared Preferences,
// whose "ip_access" key carries the result of the address check. Two parameterised suites vary the
// release answer and the address answer, and the remaining cases cover keys and a screen that is
// closed while a request is still running.
class SplashScreen : public AppTest {};

TEST_F(SplashScreen, PrintsTheReleaseRecordThenChecksTheAddressThenOpensTheLauncher) {
  server.setAnswer("/api/latest-update", 200, "{\"versionCode\": 99, \"minSupport\": 1}");
  startApp();
  EXPECT_EQ(topType(), QStringLiteral("SplashScreen"));
  EXPECT_EQ(nav->topRoute()->name, QStringLiteral("/"));
  ASSERT_TRUE(waitForTop(QStringLiteral("AndroidTVLauncher2")));

  const QStringList lines = printed.lines();
  const int at = static_cast<int>(lines.indexOf(QStringLiteral("handle")));
  ASSERT_GE(at, 0) << qPrintable(lines.join(QLatin1Char('\n')));
  // The line "handle" plus three record lines must exist before they are compared. With "handle"
  // at index 2, indexes 3 to 5 are read, so at least 6 lines are needed.
  ASSERT_GE(lines.size(), at + 4);
  EXPECT_EQ(lines.mid(at + 1, 3), (QStringList{QStringLiteral("Current version: 10"), QStringLiteral("Latest version: 99"),
                                               QStringLiteral("Min support version: 1")}));
  // One after the other: release, address check, and only then the launcher's requests.
  ASSERT_TRUE(testenv::waitUntil([&] { return requestIndex("/api/services") >= 0; }));
  const int release = requestIndex("/api/latest-update");
  const int check = requestIndex("/api/check-ip");
  const int services = requestIndex("/api/services");
  // A request that was not sent has a negative index. This check therefore anchors the two below:
  // together they show that all three requests were made, and in this order.
  EXPECT_GE(release, 0);
  EXPECT_GT(check, release);
  EXPECT_GT(services, check);
  // Replaced, not covered: no way back to the start screen.
  EXPECT_EQ(nav->depth(), 1);
  EXPECT_EQ(nav->topRoute()->name, QStringLiteral("/home"));
  // No answer for the address check is scripted here, so the value relies on the fixture's own
  // answer allowing the address.
  EXPECT_EQ(vireo::Preferences::instance().getBool(QStringLiteral("ip_access")), std::optional<bool>(true));
}

// One row of the release table. The name becomes part of the test's name, so it must be unique and
// use only letters, digits and underscores. An empty failure means the status and body are served
// as they are.
struct ReleaseCase {
  const char* name;
  int status;
  const char* body;
  std::optional<fixture::FailKind> failure;
  bool printsHandle;  // the record was handled
  bool printsError;   // a line about the failure
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ReleaseCase. Without it a failing row would be shown as raw bytes instead of its name.
void PrintTo(const ReleaseCase& c, std::ostream* os) { *os << c.name; }

class SplashReleaseFailure : public AppTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(SplashReleaseFailure, StillOpensTheLauncherAfterTheAddressCheck) {
  const ReleaseCase& c = GetParam();
  server.setAnswer("/api/latest-update", c.status, c.body);
  if (c.failure) server.failPath("/api/latest-update", fixture::Failure{*c.failure, c.status});
  // Starting from false means the true expected below must have been written during this run,
  // which proves that a failed release check does not skip the address check.
  vireo::Preferences::instance().setBool(QStringLiteral("ip_access"), false);
  startApp();
  ASSERT_TRUE(waitForTop(QStringLiteral("AndroidTVLauncher2"))) << qPrintable(printed.lines().join(QLatin1Char('\n')));
  EXPECT_EQ(nav->depth(), 1);
  EXPECT_EQ(server.countRequests("GET", "/api/check-ip"), 1);
  ASSERT_TRUE(testenv::waitUntil([&] { return requestIndex("/api/services") >= 0; }));
  EXPECT_GT(requestIndex("/api/services"), requestIndex("/api/check-ip"));
  EXPECT_EQ(vireo::Preferences::instance().getBool(QStringLiteral("ip_access")), std::optional<bool>(true));

  const QStringList lines = printed.lines();
  // The list compares whole lines, so a longer line that merely includes the word does not count.
  EXPECT_EQ(lines.contains(QStringLiteral("handle")), c.printsHandle) << qPrintable(lines.join(QLatin1Char('\n')));
  // Only the start of the line is compared, since the rest may differ with the kind of failure.
  bool error = false;
  for (const QString& l : lines) error = error || l.startsWith(QStringLiteral("Error checking for updates"));
  EXPECT_EQ(error, c.printsError) << qPrintable(lines.join(QLatin1Char('\n')));
}

// The two flags at the end of a row show how far the release check got. A 500 or 404 prints
// neither line. A dropped connection, a body that is not JSON or a list prints the error alone. An
// object with a missing or textual versionCode prints both, because "handle" comes out before the
// bad field is noticed.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplashReleaseFailure,
    ::testing::Values(ReleaseCase{"transport_failure", 200, "{}", fixture::FailKind::Drop, false, true},
                      ReleaseCase{"status_500", 500, "{\"versionCode\":99}", std::nullopt, false, false},
                      ReleaseCase{"status_404", 404, "not found", std::nullopt, false, false},
                      ReleaseCase{"body_not_json", 200, "", fixture::FailKind::BadBody, false, true},
                      ReleaseCase{"body_a_list", 200, "[{\"versionCode\":99}]", std::nullopt, false, true},
                      ReleaseCase{"version_not_a_number", 200, "{\"versionCode\":\"99\",\"minSupport\":1}",
                                  std::nullopt, true, true},
                      ReleaseCase{"no_version", 200, "{\"minSupport\":1}", std::nullopt, true, true}),
    [](const ::testing::TestParamInfo<ReleaseCase>& i) { return std::string(i.param.name); });

// An empty before means the key is not written ahead of the start, and an empty after means it
// must still be absent, which is different from a stored false. The detail is looked at only in
// rows where fails is true.
struct AccessCase {
  const char* name;
  int status;
  const char* body;
  std::optional<fixture::FailKind> failure;
  std::optional<bool> before;  // "ip_access" before the start
  std::optional<bool> after;   // and after the check
  bool fails;                  // "IP check failed: ..." printed
  const char* detail;          // in the failure line
};
void PrintTo(const AccessCase& c, std::ostream* os) { *os << c.name; }

class SplashAddressCheck : public AppTest, public ::testing::WithParamInterface<AccessCase> {};

TEST_P(SplashAddressCheck, StoresTheAnswerOrKeepsTheEarlierValueAndOpensTheLauncher) {
  const AccessCase& c = GetParam();
  server.setAnswer("/api/check-ip", c.status, c.body);
  if (c.failure) server.failPath("/api/check-ip", fixture::Failure{*c.failure, c.status});
  auto& prefs = vireo::Preferences::instance();
  // Rows without an earlier value must leave the key unwritten. Storing false instead would hide
  // the difference that forbidden_keeps_absent is there to check.
  if (c.before) prefs.setBool(QStringLiteral("ip_access"), *c.before);
  startApp();
  ASSERT_TRUE(waitForTop(QStringLiteral("AndroidTVLauncher2"))) << qPrintable(printed.lines().join(QLatin1Char('\n')));
  EXPECT_EQ(prefs.getBool(QStringLiteral("ip_access")), c.after);
  EXPECT_EQ(prefs.containsKey(QStringLiteral("ip_access")), c.after.has_value());
  // What is stored is on disk too.
  const QString path = prefs.path();
  QFile file(path);
  // These bytes serve only the failure message below; the check itself reads the file through a
  // second Preferences object.
  const QByteArray onDisk = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArrayLiteral("(no file)");
  EXPECT_EQ(vireo::Preferences::openForTesting(path).getBool(QStringLiteral("ip_access")), c.after)
      << "the file held: " << onDisk.toStdString() << "\n" << qPrintable(printed.lines().join(QLatin1Char('\n')));

  QStringList failures;
  for (const QString& l : printed.lines())
    if (l.startsWith(QStringLiteral("IP check failed: "))) failures.append(l);
  if (!c.fails) {
    EXPECT_TRUE(failures.isEmpty()) << qPrintable(failures.join(QLatin1Char('\n')));
  } else {
    // This has to stop the test when it fails, because the next line reads the first element. It
    // also catches a failure that is reported twice.
    ASSERT_EQ(failures.size(), 1) << qPrintable(printed.lines().join(QLatin1Char('\n')));
    EXPECT_TRUE(failures[0].contains(QString::fromUtf8(c.detail))) << qPrintable(failures[0]);
  }
}

// A 200 answer with false, null or no "allowed" counts as a refusal and overwrites an earlier
// true. Anything that is not a usable answer leaves the stored value alone: forbidden_keeps_true
// starts with true, gets a 403 whose body says false, and must end with true and one failure line.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplashAddressCheck,
    ::testing::Values(
        AccessCase{"allowed", 200, "{\"allowed\": true}", std::nullopt, false, true, false, ""},
        AccessCase{"allowed_false", 200, "{\"allowed\": false}", std::nullopt, true, false, false, ""},
        AccessCase{"absent_means_false", 200, "{}", std::nullopt, true, false, false, ""},
        AccessCase{"null_means_false", 200, "{\"allowed\": null}", std::nullopt, true, false, false, ""},
        AccessCase{"forbidden_keeps_true", 403, "{\"allowed\": false}", std::nullopt, true, true, true,
                   "Server responded with 403"},
        AccessCase{"forbidden_keeps_absent", 403, "{}", std::nullopt, std::nullopt, std::nullopt, true,
                   "Server responded with 403"},
        AccessCase{"not_a_boolean", 200, "{\"allowed\": \"yes\"}", std::nullopt, true, true, true, "allowed"},
        AccessCase{"not_an_object", 200, "[true]", std::nullopt, false, false, true, ""},
        AccessCase{"not_json", 200, "", fixture::FailKind::BadBody, true, true, true, ""},
        AccessCase{"dropped", 200, "{}", fixture::FailKind::Drop, false, false, true, ""}),
    [](const ::testing::TestParamInfo<AccessCase>& i) { return std::string(i.param.name); });

TEST_F(SplashScreen, KeysArePrintedAndChangeNothing) {
  // The release check hangs, so the start screen stays up.
  server.failPath("/api/latest-update", fixture::Failure{fixture::FailKind::SlowBody, 200, 30000});
  startApp();
  auto* state = qobject_cast<SplashScreenState*>(nav->topState());
  ASSERT_NE(state, nullptr);
  // The route observer gives the listener the focus one frame after the start.
  ASSERT_TRUE(testenv::waitUntil([&] { return state->focusNode()->hasFocus(); }));
  struct KeyCase {
    Qt::Key key;
    QStringList lines;
  };
  // Return and Enter share one name in the output, while Select keeps its own but is still treated
  // as Enter. Left, A and Escape give just the first line, and Escape must not close the screen.
  const KeyCase cases[] = {
      {Qt::Key_Return, {QStringLiteral("Key pressed: Enter"), QStringLiteral("Enter key detected")}},
      {Qt::Key_Enter, {QStringLiteral("Key pressed: Enter"), QStringLiteral("Enter key detected")}},
      {Qt::Key_Select, {QStringLiteral("Key pressed: Select"), QStringLiteral("Enter key detected")}},
      {Qt::Key_Down, {QStringLiteral("Key pressed: Arrow Down"), QStringLiteral("Arrow Down detected")}},
      {Qt::Key_Up, {QStringLiteral("Key pressed: Arrow Up"), QStringLiteral("Arrow Up detected")}},
      {Qt::Key_Left, {QStringLiteral("Key pressed: Arrow Left")}},
      {Qt::Key_A, {QStringLiteral("Key pressed: A")}},
      {Qt::Key_Escape, {QStringLiteral("Key pressed: Escape")}},
  };
  // Taken once the focus has arrived, so that builds belonging to the start are not blamed on the
  // keys.
  const int builds = state->buildCount();
  for (const KeyCase& c : cases) {
    // Each comparison is against the complete output, so lines from the previous key have to go
    // first.
    printed.clear();
    ASSERT_TRUE(press(c.key));
    nextFrames();
    EXPECT_EQ(printed.lines(), c.lines) << QKeySequence(c.key).toString().toStdString();
    EXPECT_EQ(topType(), QStringLiteral("SplashScreen"));
    EXPECT_EQ(nav->depth(), 1);
    // The same state object must still be on top; a new screen of the same type would pass the
    // type check above.
    EXPECT_EQ(nav->topState(), state);
  }
  EXPECT_EQ(state->buildCount(), builds);
  EXPECT_TRUE(state->focusNode()->hasFocus());
  // The address check follows the release check, so a count of zero shows that the release check
  // was still pending during the whole loop.
  EXPECT_EQ(server.countRequests("GET", "/api/check-ip"), 0);
}

// Closed while the address check runs: the answer is still stored, nothing is opened.
TEST_F(SplashScreen, ClosedDuringTheAddressCheckOpensNothing) {
  server.setAnswer("/api/check-ip", 200, "{\"allowed\": true}");
  server.failPath("/api/check-ip", fixture::Failure{fixture::FailKind::SlowBody, 200, 800});
  startApp();
  // Waits until the server has the request, so that the screen is replaced while the answer is
  // outstanding and not before the check began.
  ASSERT_TRUE(testenv::waitUntil([&] { return server.countRequests("GET", "/api/check-ip") == 1; }));
  nav->pushReplacement(vireo::make<Login>());
  ASSERT_EQ(topType(), QStringLiteral("Login"));
  // The appearance of the key marks the end of the check, which works because nothing in this case
  // stores it beforehand.
  ASSERT_TRUE(testenv::waitUntil(
      [&] { return vireo::Preferences::instance().containsKey(QStringLiteral("ip_access")); }, 15000));
  // Gives a late navigation some frames to show itself before the checks that nothing was opened.
  nextFrames(3);
  EXPECT_EQ(topType(), QStringLiteral("Login"));
  EXPECT_EQ(nav->depth(), 1);
  EXPECT_EQ(server.countRequests("GET", "/api/services"), 0);
}

// Closed while the release request runs: nothing is opened once it ends.
TEST_F(SplashScreen, ClosedDuringTheReleaseCheckOpensNothing) {
  server.setAnswer("/api/latest-update", 200, "{\"versionCode\": 99, \"minSupport\": 1}");
  server.failPath("/api/latest-update", fixture::Failure{fixture::FailKind::SlowBody, 200, 600});
  startApp();
  ASSERT_TRUE(testenv::waitUntil([&] { return server.countRequests("GET", "/api/latest-update") == 1; }));
  nav->pushReplacement(vireo::make<Login>());
  // A request of our own, sent after the screen's, ends after it.
  auto mine = testenv::run(vireo::Http::get(QUrl(QString::fromStdString(url("/api/latest-update")))));
  ASSERT_TRUE(mine && mine->ok());
  nextFrames(3);
  EXPECT_EQ(topType(), QStringLiteral("Login"));
  EXPECT_EQ(nav->depth(), 1);
  EXPECT_EQ(server.countRequests("GET", "/api/services"), 0);
  // The same record makes the first case print "handle", so its absence shows that the closed
  // screen dropped the answer.
  EXPECT_FALSE(printed.contains(QStringLiteral("handle")));
}

// A named start route replaces the start screen (no release or address check is asked);
// a name that is no route is said and the start screen stays.
TEST_F(SplashScreen, AStartRouteReplacesTheStartScreen) {
  struct Case {
    const char* route;
    const char* home;
    bool said;
  } cases[] = {{"", "SplashScreen", false},
               {"/login", "Login", false},
               {"/splash", "Splash", false},
               {"/nowhere", "SplashScreen", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.route);
    testenv::setVariable("LUMORA_START_ROUTE", c.route);
    printed.clear();
    // The app is not started here, so nothing else takes over the observers in the configuration
    // and the loop deletes them itself at the end of each pass.
    vireo::AppConfig config = MyApp::build();
    EXPECT_EQ(config.home->typeName(), QString::fromLatin1(c.home));
    EXPECT_EQ(printed.lines().contains(QStringLiteral("LUMORA_START_ROUTE names no route: /nowhere")), c.said);
    for (vireo::NavigatorObserver* o : config.observers) delete o;
  }
  // The variable belongs to the whole process, so a leftover route would change the first screen
  // of later cases.
  testenv::clearVariable("LUMORA_START_ROUTE");
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace
