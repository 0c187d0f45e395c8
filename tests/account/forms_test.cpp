// The name and password forms: their checks, what they send, what an accepted answer
// stores, and the old token kept when the server sends none.
#include <QPainter>

#include "account_env.h"
#include "account/edit.h"
#include "account/login.h"
#include "account/password.h"

namespace {

using namespace accounttest;
using account::kCancelled;

// Starts each test with a stored session, since both forms send the user's id, and the tests
// compare stored values before and after a submit.
class FormsTest : public AccountTest {
 protected:
  void SetUp() override {
    AccountTest::SetUp();
    logInDemoUser();
  }
  // Ends when the submit is over or when the page has closed itself, which an accepted answer
  // causes. `s` may therefore be null afterwards, and only a form that is still open is rebuilt.
  template <class S>
  void finish(QPointer<S> s) {
    ASSERT_TRUE(testenv::waitUntil([&] { return !s || !s->busy; }));
    if (s) s->flushBuild();
  }
};

TEST_F(FormsTest, EditSendsIdTokenAndNameAndStoresTheNameOnAnAcceptedAnswer) {
  QPointer<EditState> s = open<Edit, EditState>();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->nameField()->text(), "") << "the field starts empty even with a stored name";
  type(s->nameField(), QStringLiteral("Al"));
  enterIn(s->nameField());
  press(Qt::Key_Return);
  s->flushBuild();
  EXPECT_TRUE(s->nameField()->hasError());
  // "Al" is too short, so the field is marked and no request leaves.
  EXPECT_EQ(requests("POST", "/user/edit/"), 0) << "two characters are not sent";

  press(Qt::Key_Up);
  // Typed after the "Al" that the refused submit left in the field, which makes "Ali <b>". The
  // markup must be sent and stored unchanged.
  QTest::keyClicks(s->nameField()->editor(), QStringLiteral("i <b>"));
  press(Qt::Key_Down);
  press(Qt::Key_Return);
  finish(s);
  ASSERT_TRUE(testenv::waitUntil([&] { return window->topName() == "Blank"; }));
  EXPECT_EQ(toastText(), "Your information has been successfully updated!");
  EXPECT_EQ(prefs().getString("NAME_USER"), "Ali <b>");
  const auto reqs = server->requests();
  ASSERT_FALSE(reqs.empty());
  // The comparison takes the whole map, so a missing or additional field fails the test; the order
  // of the fields is not checked here.
  EXPECT_EQ(reqs.back().form,
            (std::map<std::string, std::string>{{"id", "1"}, {"key", kDemoToken.toStdString()}, {"name", "Ali <b>"}}));
}

TEST_F(FormsTest, EditAcceptsCode200AsNumberOrTextAndKeepsTheNameOnARefusal) {
  const struct {
    const char* name;
    // 200 counts as accepted both as a number and as text. 200.5 must be refused, which would go
    // wrong if the code were cut down to a whole number before the comparison.
    QJsonValue code;
    bool accepted;
  } cases[] = {{"number", 200, true}, {"text", "200", true}, {"refused", 500, false}, {"real", 200.5, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set anew in each pass, because an accepted case has replaced the stored name with "After".
    prefs().setString("NAME_USER", "Before");
    server->setContent("/user/edit/", 200, json(QJsonObject{{"code", c.code}, {"message", "No <b>way</b>"}}));
    QPointer<EditState> s = open<Edit, EditState>();
    ASSERT_TRUE(s);
    type(s->nameField(), QStringLiteral("After"));
    tap(s->button());
    finish(s);
    EXPECT_EQ(prefs().getString("NAME_USER"), c.accepted ? "After" : "Before");
    EXPECT_EQ(window->topName(), c.accepted ? "Blank" : "Edit");
    if (!c.accepted) {
      ASSERT_TRUE(s);
      EXPECT_EQ(s->errorBox()->message(), "No <b>way</b>");
      EXPECT_EQ(toastText(), kCancelled);
      // Only a refused form is still open. An accepted one has closed itself, and another pop
      // would take away the page below.
      window->nav->pop();
    }
  }
}

TEST_F(FormsTest, PasswordChecksEachFieldAndSendsNothingUntilAllThreeHold) {
  const struct {
    const char* name;
    QString oldP, newP, confirm;
    bool oldOk, newOk, confirmOk;
  } cases[] = {
      {"old too short", "12345", "abcdef", "abcdef", false, true, true},
      {"confirmation differs in case", "246810", "Secret1", "secret1", true, true, false},
      {"new too short", "246810", "abc", "abc", true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QPointer<PasswordState> s = open<Password, PasswordState>();
    ASSERT_TRUE(s);
    type(s->oldField(), c.oldP);
    enterIn(s->oldField());
    EXPECT_TRUE(s->newPasswordFocusNode->hasFocus()) << "Enter moves on to the next field";
    // Types straight into the editor, relying on the focus that the previous Enter moved here and
    // that has just been checked.
    QTest::keyClicks(s->newField()->editor(), c.newP);
    enterIn(s->newField());
    EXPECT_TRUE(s->confirmationFocusNode->hasFocus());
    QTest::keyClicks(s->confirmationField()->editor(), c.confirm);
    enterIn(s->confirmationField());
    EXPECT_EQ(s->focusPosition, 1);
    press(Qt::Key_Return);
    s->flushBuild();
    EXPECT_EQ(s->oldField()->hasError(), !c.oldOk);
    EXPECT_EQ(s->newField()->hasError(), !c.newOk);
    EXPECT_EQ(s->confirmationField()->hasError(), !c.confirmOk);
    window->nav->pop();
  }
  // Waits a little before counting, so a request from any of the three cases would be seen. The
  // total is taken once for the whole loop.
  testenv::waitUntil([] { return false; }, 50);
  EXPECT_EQ(server->requests().size(), 0u);
}

TEST_F(FormsTest, PasswordSendsThreeSegmentsNeverPrintedAndStoresTheNewTokenAndSalt) {
  QPointer<PasswordState> s = open<Password, PasswordState>();
  ASSERT_TRUE(s);
  // The slash, the space and the percent sign each have a meaning in an address. Left unescaped,
  // the slash would split the password into two segments and shift the ones after it.
  const QString fresh = QStringLiteral("n3w/pa ss%");
  type(s->oldField(), kDemoCode);
  type(s->newField(), fresh);
  type(s->confirmationField(), fresh);
  tap(s->button());
  finish(s);
  ASSERT_TRUE(testenv::waitUntil([&] { return window->topName() == "Blank"; }));
  EXPECT_EQ(toastText(), "You password has been changed successfully !");
  const auto reqs = server->requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].method, "GET");
  // Checked first because the lines below index into the segments: 3 is the user's id, 4 the old
  // password and 5 the new one.
  ASSERT_GE(reqs[0].segments.size(), 8u);
  EXPECT_EQ(reqs[0].segments[3], "1");
  EXPECT_EQ(reqs[0].segments[4], kDemoCode.toStdString());
  EXPECT_EQ(reqs[0].segments[5], fresh.toStdString()) << "the slash stays inside its segment";
  const QString token = secure().value("TOKEN_USER");
  const QString salt = secure().value("SALT_USER");
  EXPECT_NE(token, kDemoToken) << "the server's fresh token is stored";
  EXPECT_NE(salt, kDemoSalt);
  EXPECT_FALSE(token.isEmpty());
  EXPECT_EQ(prefs().getBool("LOGGED_USER"), true);
  // The token belongs in the secure store only, so the ordinary preferences must not hold a copy
  // of it.
  EXPECT_FALSE(prefs().containsKey("TOKEN_USER"));
  writtenSecrets << token << salt;
  // The password is looked for in both forms, since a printed address would contain
  // "n3w%2Fpa%20ss%25" and not the text as typed.
  expectConsoleClean({fresh, QUrl::toPercentEncoding(fresh)});
}

TEST_F(FormsTest, PasswordAnswersWithoutTokenOrSaltKeepTheOldOnes) {
  const struct {
    const char* name;
    int status;
    QJsonObject body;
    bool drop;
    // The values expected after the answer. A token or salt that the answer leaves out keeps its
    // old value, each on its own: with only a salt sent, the token stays. A refusal fills both
    // toast and box, while the status 500 leaves both empty.
    QString token, salt, toast, box;
  } cases[] = {
      {"accepted, no values", 200, QJsonObject{{"code", "200"}, {"values", QJsonArray{}}}, false, kDemoToken,
       kDemoSalt, "You password has been changed successfully !", ""},
      {"accepted, salt only", 200,
       QJsonObject{{"code", 200}, {"values", QJsonArray{entry("salt", "salt-new")}}}, false, kDemoToken, "salt-new",
       "You password has been changed successfully !", ""},
      {"refused", 200, QJsonObject{{"code", 500}, {"message", "Wrong password"}}, false, kDemoToken, kDemoSalt,
       kCancelled, "Wrong password"},
      {"status 500", 500, QJsonObject{}, false, kDemoToken, kDemoSalt, "", ""},
      {"no answer", 200, QJsonObject{}, true, kDemoToken, kDemoSalt, kCancelled, kCancelled},
  };
  writtenSecrets << "salt-new";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Restores the demo token and salt in each pass, as the case with only a salt has overwritten
    // one of them.
    logInDemoUser();
    server->clearFailures();
    // The passwords are part of the path, so the prepared answer is found only if the form is
    // filled with exactly these two below.
    const std::string path = server->contentPath("/user/password/1/aaaaaa/bbbbbb/");
    if (c.drop) server->failPath(path, {fixture::FailKind::Drop});
    else server->setAnswer(path, c.status, json(c.body));
    vireo::Toast* old = vireo::Toast::current(&window->view);
    // A toast from the previous case could still be showing and would be read as this one's, above
    // all in the case that expects none.
    if (old) old->hide();
    QPointer<PasswordState> s = open<Password, PasswordState>();
    ASSERT_TRUE(s);
    type(s->oldField(), "aaaaaa");
    type(s->newField(), "bbbbbb");
    type(s->confirmationField(), "bbbbbb");
    tap(s->button());
    finish(s);
    EXPECT_EQ(secure().value("TOKEN_USER"), c.token);
    EXPECT_EQ(secure().value("SALT_USER"), c.salt);
    EXPECT_EQ(toastText(), c.toast);
    // A form still open is checked for its error box and closed by hand; one that closed itself
    // after success needs neither.
    if (s) {
      EXPECT_EQ(s->errorBox()->isVisible(), !c.box.isEmpty());
      if (!c.box.isEmpty()) {
        EXPECT_EQ(s->errorBox()->message(), c.box);
      }
      window->nav->pop();
    }
  }
}

// Pixels of the button's icon box that a glyph lights, as the button draws it, or as `glyph`
// of `set` drawn in the same place.
int iconInk(account::AccountButton* button, std::optional<std::pair<char32_t, vireo::IconSet>> glyph = {}) {
  QImage img(button->size(), QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::black);
  const QRectF icon = button->iconRect();
  if (glyph) {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    vireo::paintIcon(p, icon, glyph->first, Qt::white, glyph->second);
  } else {
    // Draws the children only, without the button's window background, so that the black fill
    // stays and the count is of light pixels on dark, as in the other branch.
    button->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
  }
  int ink = 0;
  // Rounded outwards to whole pixels, so that the edges of a glyph placed at a fractional position
  // are counted too.
  const QRect area = icon.toAlignedRect();
  // Each comparison adds 0 or 1, so the sum is the number of pixels brighter than mid-grey. Faint
  // smoothing at the edges is left out.
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) ink += qGray(img.pixel(x, y)) > 128;
  return ink;
}

// The log-in envelope and the name form's user are the outline ("regular") icons; the
// password form's lock is the solid one.
TEST_F(AccountTest, FormButtonsDrawTheirIconsFromTheirSets) {
  using vireo::IconSet;
  struct Case {
    const char* form;
    // A function rather than a page already open, so that each form is opened in its own pass,
    // after the log-in step that it may need.
    std::function<QPointer<account::AccountFormState>()> open;
    char32_t glyph;
    IconSet set;
    IconSet other;
  };
  const std::vector<Case> cases = {
      {"log-in", [this] { return QPointer<account::AccountFormState>(open<Login, LoginState>()); }, 61664,
       IconSet::FontAwesomeRegular, IconSet::FontAwesome},
      {"name", [this] { return QPointer<account::AccountFormState>(open<Edit, EditState>()); }, 61447,
       IconSet::FontAwesomeRegular, IconSet::FontAwesome},
      {"password", [this] { return QPointer<account::AccountFormState>(open<Password, PasswordState>()); }, 61475,
       IconSet::FontAwesome, IconSet::FontAwesomeRegular},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    // The log-in form comes first and is opened without a session. The other two forms get one
    // before they open.
    if (std::string(c.form) != "log-in") logInDemoUser();
    QPointer<account::AccountFormState> s = c.open();
    ASSERT_TRUE(s && s->button());
    account::AccountButton* button = s->button();
    const int own = iconInk(button, std::make_pair(c.glyph, c.set));
    const int other = iconInk(button, std::make_pair(c.glyph, c.other));
    ASSERT_GT(own, 20);
    // Makes the final check meaningful. If the right glyph lights 100 pixels, the one from the
    // other set must be at least 11 away, so a button within 3 of 100 can't have been drawn from
    // the wrong set.
    ASSERT_GT(std::abs(own - other), 10);
    EXPECT_NEAR(iconInk(button), own, 3);
    window->nav->pop();
  }
}

}  // namespace
