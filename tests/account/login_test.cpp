// The log-in form: what each answer stores, the checks before anything is sent, one
// request per submit, the remote keys, and what the console is never shown.
#include <QLabel>
#include <QRegularExpression>

#include "account_env.h"
#include "account/login.h"

namespace {

using namespace accounttest;
using account::kCancelled;

// Each test scripts the server's answer, opens the form on top of the "Blank" screen, drives it
// through submit() or single keys, and then reads the preferences, the secure store, the toast and
// the console. An accepted log-in closes the screen and a refused one leaves it open, so the top
// screen's name tells the two apart.
class LoginTest : public AccountTest {
 protected:
  // The QPointer turns null by itself when the state is deleted, which happens when the screen
  // closes. Tests can therefore ask after a submit whether the form is still there instead of
  // holding a dangling pointer.
  QPointer<LoginState> openLogin() { return open<Login, LoginState>(); }

  // Types `code`, taps the button and waits for the answer's end.
  void submit(QPointer<LoginState> s, const QString& code) {
    // Typing adds to what the field already holds, so a second submit on the same open form needs
    // codeField()->clear() first.
    type(s->codeField(), code);
    tap(s->button());
    // The wait ends when the screen is gone or the request is over. It relies on the tap setting
    // busy before it returns; otherwise it would end before the request had begun. A failed ASSERT
    // here leaves only this helper, not the calling test, so callers check `s` again themselves.
    ASSERT_TRUE(testenv::waitUntil([&] { return !s || !s->busy; }));
    // The widgets take on the new state only at a rebuild, so it is forced here before a caller
    // looks at the label or the error box.
    if (s) s->flushBuild();
  }

  // Every key of the user left as it was before the log-in: nothing stored.
  void expectNothingStored() {
    // The keys must be absent, not merely hold a default. EXPECT rather than ASSERT lets one run
    // report every leftover key by name.
    for (const QString& key : account::userKeys()) EXPECT_FALSE(prefs().containsKey(key)) << key.toStdString();
    EXPECT_FALSE(prefs().containsKey(account::kNewSubscribeEnabled));
    EXPECT_TRUE(secure().isEmpty());
  }
};

// `status` is the HTTP status, while the form's own verdict is the "code" inside `body`. The two
// differ on purpose in the "code 500" case, which arrives with HTTP 200.
struct Answer {
  const char* name;
  int status;
  QJsonObject body;
};

// The code is a QJsonValue so that a case can send the number 200 or the text "200". The form
// accepts the first and refuses the second.
QJsonObject loginAnswer(const QJsonValue& code, const QJsonArray& values, const QString& message = "msg") {
  return QJsonObject{{"code", code}, {"message", message}, {"values", values}};
}

// A complete set of values with no e-mail, date or gender entry. The name carries markup, to show
// that it is stored unchanged. "enabled" is a JSON boolean, but "subscribed" is the text "TRUE".
QJsonArray fullValues(bool enabled) {
  return QJsonArray{entry("id", 7),           entry("name", "Ann <b>Lee</b>"), entry("username", "ann"),
                    entry("type", "google"),  entry("url", "https://img.example/ann.png"),
                    entry("token", "tok-777"), entry("salt", "salt-777"),       entry("enabled", enabled),
                    entry("subscribed", "TRUE")};
}

TEST_F(LoginTest, AnAcceptedAnswerStoresTheUserWithTokenAndSaltOnlyInTheSecureStore) {
  server->setContent("/user/login/", 200, json(loginAnswer(200, fullValues(true))));
  QPointer<LoginState> s = openLogin();
  ASSERT_TRUE(s);
  submit(s, QStringLiteral("123456"));

  // Waiting for the screen to close comes first, because the stores are filled on the way there
  // and are read straight afterwards.
  EXPECT_TRUE(testenv::waitUntil([&] { return window->topName() == "Blank"; })) << "the screen closes";
  EXPECT_EQ(toastText(), "You have logged in successfully !");
  EXPECT_EQ(toastColour(), vireo::Toast::green());
  EXPECT_EQ(secure().value("TOKEN_USER"), "tok-777");
  EXPECT_EQ(secure().value("SALT_USER"), "salt-777");
  EXPECT_FALSE(prefs().containsKey("TOKEN_USER"));
  EXPECT_FALSE(prefs().containsKey("SALT_USER"));
  EXPECT_EQ(prefs().getInt("ID_USER"), 7);
  EXPECT_EQ(prefs().getString("NAME_USER"), "Ann <b>Lee</b>");
  EXPECT_EQ(prefs().getString("USERNAME_USER"), "ann");
  EXPECT_EQ(prefs().getString("TYPE_USER"), "google");
  EXPECT_EQ(prefs().getString("IMAGE_USER"), "https://img.example/ann.png");
  // The answer has no e-mail entry and the value reads back as empty text, while the date and
  // gender keys further down must not exist at all.
  EXPECT_EQ(prefs().getString("EMAIL_USER"), "");
  EXPECT_EQ(prefs().getString("NEW_SUBSCRIBE_ENABLED"), "TRUE");
  EXPECT_EQ(prefs().getBool("LOGGED_USER"), true);
  EXPECT_FALSE(prefs().containsKey("DATE_USER"));
  EXPECT_FALSE(prefs().containsKey("GENDER_USER"));

  // The form field went out as typed, and only that field.
  const auto reqs = server->requests();
  // This must be an ASSERT: back() on an empty list is undefined behaviour.
  ASSERT_FALSE(reqs.empty());
  EXPECT_EQ(reqs.back().method, "POST");
  EXPECT_EQ(reqs.back().path, server->contentPath("/user/login/"));
  // Comparing the whole map makes an extra field fail as well as a wrong value. The code travels
  // under the name "password".
  EXPECT_EQ(reqs.back().form, (std::map<std::string, std::string>{{"password", "123456"}}));
  // These two secrets are made up in this test, so it adds them to writtenSecrets itself before
  // the console check runs.
  writtenSecrets << "tok-777" << "salt-777";
  expectConsoleClean({"123456"});
}

TEST_F(LoginTest, DefaultsFillWhatTheAnswerLacks) {
  // Each row gives the entries sent and the values expected in the stores. A missing salt becomes
  // "0", but a salt that is present and null becomes "qupra", so the two must not be merged into
  // one default. With two "name" entries the last one counts, and an unknown entry is passed over.
  const struct {
    const char* name;
    QJsonArray values;
    QString salt, token, image, name_, subscribed;
    qint64 id;
  } cases[] = {
      {"only enabled", QJsonArray{entry("enabled", true)}, "0", "0", "x", "x", "FALSE", 0},
      {"null salt", QJsonArray{entry("salt", QJsonValue::Null), entry("token", "tok-b"), entry("enabled", true)},
       "qupra", "tok-b", "x", "x", "FALSE", 0},
      {"a later entry wins",
       QJsonArray{entry("name", "first"), entry("enabled", true), entry("name", "second"), entry("id", 3),
                  entry("unknown", "ignored")},
       "0", "0", "x", "second", "FALSE", 3},
  };
  writtenSecrets << "tok-b";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case has logged in. With LOGGED_USER still true the next form would close at
    // once, before a code could be typed.
    prefs().remove("LOGGED_USER");
    server->setContent("/user/login/", 200, json(loginAnswer(200, c.values)));
    QPointer<LoginState> s = openLogin();
    ASSERT_TRUE(s);
    submit(s, QStringLiteral("654321"));
    ASSERT_TRUE(testenv::waitUntil([&] { return window->topName() == "Blank"; }));
    EXPECT_EQ(secure().value("SALT_USER"), c.salt);
    // The stores keep the values of the case before, so the third row also proves that defaults
    // are really written: its expected token "0" has to replace the "tok-b" of the second row.
    EXPECT_EQ(secure().value("TOKEN_USER"), c.token);
    EXPECT_EQ(prefs().getString("IMAGE_USER"), c.image);
    EXPECT_EQ(prefs().getString("NAME_USER"), c.name_);
    EXPECT_EQ(prefs().getString("TYPE_USER"), "x");
    EXPECT_EQ(prefs().getString("NEW_SUBSCRIBE_ENABLED"), c.subscribed);
    EXPECT_EQ(prefs().getInt("ID_USER"), c.id);
  }
}

TEST_F(LoginTest, ARefusalStoresNothingAndShowsTheServersMessage) {
  // All four arrive with HTTP 200 and are refused for their content. The first has complete values
  // and fails only because its code is text; the third fails because "enabled" is the text "true"
  // instead of the boolean. Complete values in the first two rows show that nothing is stored
  // before the verdict.
  const Answer cases[] = {
      {"code as text", 200, loginAnswer("200", fullValues(true), "Code <i>expired</i>")},
      {"not enabled", 200, loginAnswer(200, fullValues(false), "Account paused")},
      {"enabled is not a boolean", 200, loginAnswer(200, QJsonArray{entry("enabled", "true")}, "Odd")},
      {"code 500", 200, loginAnswer(500, QJsonArray{}, "This activation code is not valid")},
  };
  for (const Answer& c : cases) {
    SCOPED_TRACE(c.name);
    server->setContent("/user/login/", c.status, json(c.body));
    QPointer<LoginState> s = openLogin();
    ASSERT_TRUE(s);
    submit(s, QStringLiteral("123456"));
    ASSERT_TRUE(s) << "a refused log-in stays open";
    EXPECT_EQ(window->topName(), "Login");
    EXPECT_TRUE(s->errorBox()->isVisible());
    EXPECT_EQ(s->errorBox()->message(), c.body.value("message").toString());
    // With plain text the `<i>` in a server message appears as characters; a rich-text label would
    // interpret it.
    EXPECT_EQ(s->errorBox()->findChild<QLabel*>()->textFormat(), Qt::PlainText);
    EXPECT_EQ(toastText(), kCancelled);
    EXPECT_EQ(toastColour(), vireo::Toast::red());
    EXPECT_EQ(s->button()->label(), "Log in to your account !");
    expectNothingStored();
    // The refused form is still open, so it is removed here and the next case starts from the
    // screen below.
    window->nav->pop();
  }
}

// Unlike a refusal, which shows the error box and a red toast, a failed request shows neither.
// Only the busy state ends and the button gets its label back.
TEST_F(LoginTest, NoAnswerOrABadOneEndsTheBusyStateQuietly) {
  const struct {
    const char* name;
    fixture::Failure failure;
  } cases[] = {
      {"status 500", {fixture::FailKind::Status, 500}},
      {"not JSON", {fixture::FailKind::BadBody}},
      {"dropped", {fixture::FailKind::Drop}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Failures stay set on the server until cleared, so each case removes the previous one and
    // meets only its own.
    server->clearFailures();
    server->failPath(server->contentPath("/user/login/"), c.failure);
    QPointer<LoginState> s = openLogin();
    ASSERT_TRUE(s);
    submit(s, QStringLiteral("123456"));
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->busy);
    EXPECT_FALSE(s->button()->isBusy());
    EXPECT_EQ(s->button()->label(), "Log in to your account !");
    EXPECT_FALSE(s->errorBox()->isVisible());
    EXPECT_EQ(toastText(), QString());
    expectNothingStored();
    window->nav->pop();
  }
}

TEST_F(LoginTest, TheDemoServersCodesLogInAndRefuse) {
  QPointer<LoginState> s = openLogin();
  ASSERT_TRUE(s);
  // No answer is scripted in this test, so the fixture server's own handling of the two codes is
  // what gets checked.
  submit(s, kDisabledCode);
  ASSERT_TRUE(s);
  EXPECT_EQ(toastText(), kCancelled);
  expectNothingStored();

  // The refused code is still in the field; without this the demo code would be typed onto its
  // end.
  s->codeField()->clear();
  submit(s, kDemoCode);
  ASSERT_TRUE(testenv::waitUntil([&] { return window->topName() == "Blank"; }));
  EXPECT_EQ(secure().value("TOKEN_USER"), kDemoToken);
  EXPECT_EQ(secure().value("SALT_USER"), kDemoSalt);
  EXPECT_EQ(prefs().getString("NAME_USER"), "Demo Viewer");
  expectConsoleClean({kDisabledCode});
}

TEST_F(LoginTest, AShortCodeTurnsTheFieldRedAndSendsNothing) {
  QPointer<LoginState> s = openLogin();
  ASSERT_TRUE(s);
  type(s->codeField(), QStringLiteral("12345"));
  enterIn(s->codeField());
  s->flushBuild();
  EXPECT_TRUE(s->codeField()->hasError()) << "Enter in the field checks the length";
  // Position 0 is the code field, 1 the button and 2 the privacy line. Enter moves on to the
  // button even though the code is too short.
  EXPECT_EQ(s->focusPosition, 1);
  EXPECT_TRUE(s->keyListenerFocusNode->hasPrimaryFocus()) << "the caret left the field";

  press(Qt::Key_Return);  // the centre key at the button
  tap(s->button());
  // The condition is never true, so this simply runs the event loop for 100 ms. A request sent by
  // mistake gets time to reach the server; without the pause a count of 0 would prove little.
  testenv::waitUntil([] { return false; }, 100);
  EXPECT_EQ(requests("POST", "/user/login/"), 0);
  EXPECT_TRUE(s->codeField()->hasError());

  // Up gives the caret back to the field; a sixth character makes the code good.
  press(Qt::Key_Up);
  EXPECT_EQ(s->focusPosition, 0);
  EXPECT_TRUE(s->codeFieldFocusNode->hasFocus());
  // The field still holds "12345", so one more character gives "123456", the shortest length that
  // passes.
  QTest::keyClicks(s->codeField()->editor(), QStringLiteral("6"));
  enterIn(s->codeField());
  EXPECT_EQ(requests("POST", "/user/login/"), 0) << "Enter in the field sends nothing";
  s->flushBuild();
  EXPECT_FALSE(s->codeField()->hasError());
  press(Qt::Key_Return);
  EXPECT_TRUE(testenv::waitUntil([&] { return requests("POST", "/user/login/") == 1; }));
  // The request is let finish before the test ends, so that the console check also covers what is
  // printed when the answer comes.
  EXPECT_TRUE(testenv::waitUntil([&] { return !s || !s->busy; }));
  expectConsoleClean({"12345", "123456"});
}

TEST_F(LoginTest, ASecondSubmitWhileTheRequestRunsIsIgnored) {
  // The slow body keeps the request running while the extra presses and taps arrive. Status 500
  // makes it fail in the end, so the form stays open and its button can still be examined.
  server->failPath(server->contentPath("/user/login/"), {fixture::FailKind::SlowBody, 500, 600});
  QPointer<LoginState> s = openLogin();
  ASSERT_TRUE(s);
  type(s->codeField(), QStringLiteral("999999"));
  tap(s->button());
  // There is no wait before this check: the tap itself has to set the flag, or a second tap could
  // slip in before the first request is under way.
  ASSERT_TRUE(s->busy);
  s->flushBuild();
  EXPECT_TRUE(s->button()->isBusy());
  EXPECT_EQ(s->button()->label(), "Operation in progress...");
  press(Qt::Key_Return);  // centre
  tap(s->button());       // and another tap
  press(Qt::Key_Return, true);
  ASSERT_TRUE(testenv::waitUntil([&] { return !s || !s->busy; }));
  // A second submit that had only been queued would start after the first ended, so the count is
  // read a little later.
  testenv::waitUntil([] { return false; }, 100);
  EXPECT_EQ(requests("POST", "/user/login/"), 1);
  ASSERT_TRUE(s);
  s->flushBuild();
  EXPECT_FALSE(s->button()->isBusy()) << "the spinner ends with the request";
}

TEST_F(LoginTest, RemoteKeysMoveBetweenFieldButtonAndPrivacyLine) {
  QPointer<LoginState> s = openLogin();
  ASSERT_TRUE(s);
  s->keyListenerFocusNode->requestFocus();
  // Each row is a start position, a key, the position afterwards and whether "play sound" is
  // printed. Down from 1 gives 2 silently; Down from 2 stays at 2 and prints it. Left and Right
  // never move, so they print it wherever they are tried.
  const struct {
    int start;
    int key;
    int end;
    bool edge;  // prints "play sound"
  } cases[] = {
      {0, Qt::Key_Down, 1, false}, {1, Qt::Key_Down, 2, false}, {2, Qt::Key_Down, 2, true},
      {2, Qt::Key_Up, 1, false},   {1, Qt::Key_Up, 0, false},   {0, Qt::Key_Up, 0, true},
      {1, Qt::Key_Left, 1, true},  {2, Qt::Key_Right, 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.start << " key " << c.key);
    s->focusPosition = c.start;
    // Position 0 hands the caret to the code field, which would then take the next key itself. The
    // focus goes back to the listener so that the key reaches the screen.
    s->keyListenerFocusNode->requestFocus();
    console.clear();
    press(c.key);
    s->flushBuild();
    EXPECT_EQ(s->focusPosition, c.end);
    // These are Android's key codes for the directional pad: 19 up, 20 down, 21 left and 22 right.
    const int code = c.key == Qt::Key_Up ? 19 : c.key == Qt::Key_Down ? 20 : c.key == Qt::Key_Left ? 21 : 22;
    // The console was just cleared, so index 0 means that the key's own line is printed before
    // anything else, "play sound" included.
    EXPECT_EQ(console.indexOf(QStringLiteral("Focus Node 0 %1").arg(code)), 0);
    EXPECT_EQ(console.indexOf("play sound") >= 0, c.edge);
    if (c.end == 0) {
      EXPECT_TRUE(s->codeFieldFocusNode->hasFocus()) << "position 0 puts the caret in the field";
    }
    EXPECT_EQ(s->button()->focusedLook(), c.end == 1);
  }

  // The privacy line does nothing, by key or by tap.
  s->focusPosition = 2;
  s->keyListenerFocusNode->requestFocus();
  press(Qt::Key_Return);
  tap(s->privacyLine());
  testenv::waitUntil([] { return false; }, 50);
  EXPECT_EQ(window->topName(), "Login");
  // The count covers the whole test: opening the form and moving about in it send nothing either.
  EXPECT_EQ(server->requests().size(), 0u);

  // Keys without a TV key code are not the screen's.
  console.clear();
  press(Qt::Key_A);
  press(Qt::Key_Space);
  EXPECT_FALSE(console.contains("Focus Node"));
}

TEST_F(LoginTest, TypedKeysAndTheFieldsEnterAreNeverPrinted) {
  QPointer<LoginState> s = openLogin();
  ASSERT_TRUE(s);
  // The keys below go to whichever widget has the focus, so the caret must have arrived in the
  // field first.
  ASSERT_TRUE(testenv::waitUntil([&] { return s->codeFieldFocusNode->hasFocus(); }))
      << "the caret starts in the code field";
  console.clear();
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("24 68a"));
  // Left and Right print a line when the screen handles them. Here the field uses them to move its
  // caret, so the console must stay empty.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_TRUE(console.lines().isEmpty()) << console.lines().join('\n').toStdString();
  EXPECT_EQ(s->codeField()->text(), "24 68a");
}

TEST_F(LoginTest, AnOpenLogInClosesAtOnceWhenSomeoneIsLoggedIn) {
  prefs().setBool("LOGGED_USER", true);
  window->nav->push(std::make_shared<Login>());
  EXPECT_TRUE(testenv::waitUntil([&] { return window->topName() == "Blank"; }));
  EXPECT_EQ(server->requests().size(), 0u);
}

// Without a secret service the log-in refuses; the console tells why in the store's own
// words, and shows no secret.
TEST_F(LoginTest, AFailingSecureStoreLeavesNobodyLoggedInAndTheConsoleSaysWhy) {
  // The two rows fail one write each. When only the salt fails, the token may already have been
  // accepted, and the last check of the loop waits until the store is empty again.
  const struct {
    const char* failing;
    const char* what;
  } cases[] = {{"TOKEN_USER", "token"}, {"SALT_USER", "salt"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failing);
    // Without this the token failure of the first case would still hold in the second, and the
    // salt write would not be the only one to fail.
    vireo::SecureStore::instance().clearFailures();
    vireo::SecureStore::instance().failFor(vireo::SecureStore::Operation::Write, c.failing);
    QPointer<LoginState> s = openLogin();
    ASSERT_TRUE(s);
    console.clear();
    submit(s, kDemoCode);
    ASSERT_TRUE(s);
    EXPECT_EQ(window->topName(), "Login");
    EXPECT_EQ(toastText(), kCancelled);
    EXPECT_FALSE(prefs().containsKey("LOGGED_USER"));
    EXPECT_FALSE(prefs().containsKey("ID_USER"));
    const QString reason = vireo::SecureStore::instance().failureReason(c.failing);
    // An empty reason would make the two message checks below pass without showing any cause.
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_TRUE(console.contains(QStringLiteral("Secure store: could not write \"%1\": %2").arg(c.failing, reason)));
    EXPECT_GE(console.indexOf(QStringLiteral("Log-in: nobody is logged in: the user's %1 could not be kept in the "
                                             "desktop's secret service (GNOME Keyring, KWallet or another Secret "
                                             "Service provider): %2")
                                  .arg(c.what, reason)),
              0)
        << console.lines().join('\n').toStdString();
    for (const QString& line : console.lines())
      for (const QString& secret : {kDemoToken, kDemoSalt, kDemoCode})
        EXPECT_FALSE(line.contains(secret)) << line.toStdString();
    // The value the store did accept is not left behind for the next start.
    EXPECT_TRUE(testenv::waitUntil([] { return vireo::SecureStore::instance().memoryBackendValues().isEmpty(); }))
        << vireo::SecureStore::instance().memoryBackendValues().keys().join(' ').toStdString();
    window->nav->pop();
  }
}

TEST_F(LoginTest, AnHttpBaseStillLogsInWithOneWarningThatNamesTheHost) {
  auto warnings = [&] {
    int n = 0;
    for (const QString& line : console.lines()) n += line.startsWith("Warning: ") ? 1 : 0;
    return n;
  };
  // Over https: no warning.
  QPointer<LoginState> s = openLogin();
  ASSERT_TRUE(s);
  // The disabled code is refused, so the same form stays open and can be used again after the base
  // address changes.
  submit(s, kDisabledCode);
  EXPECT_EQ(warnings(), 0);

  useBase(server->httpBase());
  s->codeField()->clear();
  submit(s, kDisabledCode);
  s->codeField()->clear();
  submit(s, kDemoCode);
  ASSERT_TRUE(testenv::waitUntil([&] { return window->topName() == "Blank"; })) << "the log-in went out";
  // One request went over https and two over plain http. The single warning therefore covers both
  // http requests and is not repeated for the second.
  EXPECT_EQ(requests("POST", "/user/login/"), 3);
  EXPECT_EQ(warnings(), 1) << console.lines().join('\n').toStdString();
  const QString host = QStringLiteral("127.0.0.1:%1").arg(server->httpPort());
  // The position of the full text must equal that of the first line starting with "Warning: ". As
  // exactly one such line was counted above, the pair can't match merely by both being absent.
  EXPECT_EQ(console.indexOf(QStringLiteral("Warning: account data is sent to ") + host +
                            " over plain http; anyone on the network can read it"),
            console.lines().indexOf(QRegularExpression("^Warning: .*")));
  expectConsoleClean();
}

}  // namespace
