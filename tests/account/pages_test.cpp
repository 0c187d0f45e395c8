// The contact form (its e-mail check, what it sends, one send per submit, the answers)
// and the privacy page (its address, what it shows, that it fetches nothing, its keys).
#include <QTextBlock>
#include <QTextDocument>

#include <vireo/html_view.h>
#include <vireo/item_scroll.h>

#include "account_env.h"
#include "settings/contact.h"
#include "settings/privacy.h"

namespace {

using namespace accounttest;

TEST(CheckEmail, LengthAndAnAddressAtTheStartOnly) {
  const struct {
    const char* text;
    bool ok;
  } cases[] = {
      {"a@b.co", true},                      // exactly six characters
      {"a@b.c", false},                      // five, although shaped like an address
      {"me@example.com and more words", true},  // trailing junk is not looked at
      {"me@example.com<b>", true},
      {"first.last+tag@mail.example.org", true},  // further dots after the first pass
      {"x,y/z@host.io", true},                     // "+-/" is a range: "," and "/" pass
      {"me@examplecom", false},                    // no dot after the at sign
      {"me@my-host.com", false},                   // hyphen before the first dot
      {"me@my_host.com", false},                   // underscore before the first dot
      {" me@example.com", false},                  // a blank before the address
      {"@example.com", false},
      {"me@example.c0m", true},  // one letter after the dot is enough
      {"ME@EXAMPLE.COM", true},
      {"me@example.", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ContactState::checkEmail(QString::fromUtf8(c.text)), c.ok) << c.text;
}

// Covers the form from typing to answer: fill() enters the texts and leaves the focus on the
// button, the test submits by key or tap, and finish() waits for the answer. A successful send
// closes the form, so its state may be gone after finish().
class ContactTest : public AccountTest {
 protected:
  QPointer<ContactState> openContact() {
    QPointer<ContactState> s = open<Contact, ContactState>();
    // EXPECT is used because ASSERT doesn't compile in a function that returns a value. The `s &&`
    // protects the wait from a null state, and callers still have to assert the result.
    EXPECT_TRUE(s && testenv::waitUntil([&] { return s->emailFocus->hasFocus(); }))
        << "the e-mail field takes the keyboard at the start";
    return s;
  }
  // Fills the three fields as a user would, each Enter moving on to the next.
  void fill(ContactState* s, const QString& email, const QString& name, const QString& message) {
    QTest::keyClicks(s->emailField()->editor(), email);
    enterIn(s->emailField());
    QTest::keyClicks(s->nameField()->editor(), name);
    enterIn(s->nameField());
    // Shift+Enter starts a new line in the message.
    const QStringList lines = message.split(QLatin1Char('\n'));
    // Line breaks go between lines only: "Hello\nthere  " is two lines and takes one Shift+Enter.
    for (int i = 0; i < lines.size(); ++i) {
      if (i > 0) QTest::keyClick(s->messageField()->editor(), Qt::Key_Return, Qt::ShiftModifier);
      QTest::keyClicks(s->messageField()->editor(), lines[i]);
    }
    // A plain Enter leaves the message field for the button and sends nothing, so the form is
    // still open when fill() returns.
    enterIn(s->messageField());
  }
  void finish(QPointer<ContactState> s) {
    // The form counts as finished when it has closed or is no longer sending. A failed ASSERT
    // returns only from this helper.
    ASSERT_TRUE(testenv::waitUntil([&] { return !s || !s->sending; }));
    if (s) s->flushBuild();
  }
};

TEST_F(ContactTest, SendsTheThreeFieldsAsTypedAndClosesWithTheGreenToast) {
  QPointer<ContactState> s = openContact();
  ASSERT_TRUE(s);
  // The blanks at the edges are deliberate. The one before the address makes the first submit
  // fail, and those in the name and message must arrive untrimmed.
  fill(s, " me@example.org ", "  Ana <i>", "Hello\nthere  ");
  s->flushBuild();
  EXPECT_EQ(s->focusIndex, 1) << "Enter in the message field moves on to the button";
  EXPECT_FALSE(s->emailField()->hasError()) << "the field's own Enter checks the length only";
  press(Qt::Key_Return);
  s->flushBuild();
  EXPECT_TRUE(s->emailField()->hasError()) << "a blank before the address fails the pattern";
  EXPECT_EQ(requests("POST", "/support/add/"), 0);

  // The text after the address isn't examined, so this passes and is sent whole, " tail" included.
  s->emailField()->setText(QStringLiteral("me@example.org tail"));
  press(Qt::Key_Return);
  finish(s);
  ASSERT_TRUE(testenv::waitUntil([&] { return window->topName() == "Blank"; }));
  EXPECT_EQ(toastText(), "Your message has been sent successfully !");
  EXPECT_EQ(toastColour(), vireo::Toast::green());
  const auto reqs = server->requests();
  // Exactly one request in total, so the submit that failed its check has sent nothing.
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].method, "POST");
  EXPECT_EQ(reqs[0].form, (std::map<std::string, std::string>{
                              {"email", "me@example.org tail"}, {"name", "  Ana <i>"}, {"message", "Hello\nthere  "}}));
  // The map above sorts its keys and can't show the order in which they were sent, so the raw body
  // is searched. rfind with position 0 tests for a prefix.
  EXPECT_EQ(reqs[0].body.rfind("email=", 0), 0u) << "fields in the order email, name, message";
  EXPECT_LT(reqs[0].body.find("&name="), reqs[0].body.find("&message="));
}

TEST_F(ContactTest, EachFieldIsCheckedAndNothingIsSentUntilAllThreeHold) {
  const struct {
    const char* name;
    QString email, fullName, message;
    bool emailOk, nameOk, messageOk;
  } cases[] = {
      {"name of two", "me@ex.io", "Al", "Six ch", true, false, true},
      {"message of five", "me@ex.io", "Ali", "Five!", true, true, false},
      {"e-mail of five", "a@b.c", "Ali", "Hello!", false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QPointer<ContactState> s = openContact();
    ASSERT_TRUE(s);
    fill(s, c.email, c.fullName, c.message);
    tap(s->button());
    s->flushBuild();
    // Each field is compared with its own expectation, so an error that spread to a correct field
    // would fail too.
    EXPECT_EQ(s->emailField()->hasError(), !c.emailOk);
    EXPECT_EQ(s->nameField()->hasError(), !c.nameOk);
    EXPECT_EQ(s->messageField()->hasError(), !c.messageOk);
    window->nav->pop();
  }
  // The requests aren't cleared between the cases, so one pause and one count cover all three.
  testenv::waitUntil([] { return false; }, 50);
  EXPECT_EQ(requests("POST", "/support/add/"), 0);
}

TEST_F(ContactTest, ASecondSubmitWhileSendingIsIgnoredByKeyAndByTap) {
  // The slow body leaves time for a second submit. Status 200 lets the first one succeed, so the
  // form closes at the end.
  server->failPath(server->contentPath("/support/add/"), {fixture::FailKind::SlowBody, 200, 600});
  QPointer<ContactState> s = openContact();
  ASSERT_TRUE(s);
  fill(s, "me@example.org", "Ana", "Hello there");
  press(Qt::Key_Return);
  s->flushBuild();
  EXPECT_TRUE(s->sending);
  EXPECT_EQ(s->button()->label(), "Operation in progress ...");
  // The focus is still on the button, so this Enter and the tap after it both reach the submit
  // while the first is running.
  press(Qt::Key_Return);
  tap(s->button());
  finish(s);
  ASSERT_TRUE(testenv::waitUntil([&] { return window->topName() == "Blank"; }));
  EXPECT_EQ(requests("POST", "/support/add/"), 1);
}

TEST_F(ContactTest, ARefusalShowsTheMessageAndTheRedToastAndAFailureShowsNothing) {
  // `box` and `toast` are the texts expected afterwards, empty where nothing may appear. A refusal
  // gives both, a failed request gives neither, and a "code" of 200 sent as a number counts as
  // success. The markup in the refusal must come back unchanged.
  const struct {
    const char* name;
    int status;
    std::string body;
    bool drop;
    QString box, toast;
  } cases[] = {
      {"refused", 200, R"({"code":"500","message":"Try <b>later</b>"})", false, "Try <b>later</b>",
       "Operation has been cancelled !"},
      {"code 200 as a number", 200, R"({"code":200,"message":"ok"})", false, "", "Your message has been sent successfully !"},
      {"status 500", 500, "{}", false, "", ""},
      {"no answer", 200, "", true, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server->clearFailures();
    const std::string path = server->contentPath("/support/add/");
    if (c.drop) server->failPath(path, {fixture::FailKind::Drop});
    else server->setAnswer(path, c.status, c.body);
    // A toast can outlast its form. The old one is hidden so that an empty toastText() means this
    // case has shown none.
    if (vireo::Toast* old = vireo::Toast::current(&window->view)) old->hide();
    QPointer<ContactState> s = openContact();
    ASSERT_TRUE(s);
    fill(s, "me@example.org", "Ana", "Hello there");
    tap(s->button());
    finish(s);
    EXPECT_EQ(toastText(), c.toast);
    // A successful send has deleted the state, so only the cases that leave the form open can be
    // examined and popped here.
    if (s) {
      EXPECT_EQ(s->errorBox()->isVisible(), !c.box.isEmpty());
      EXPECT_EQ(s->errorBox()->message(), c.box);
      EXPECT_EQ(s->emailField()->text(), "me@example.org") << "the typed texts stay";
      EXPECT_EQ(s->button()->label(), "Send message  !");
      window->nav->pop();
    } else {
      // Reaching this branch means that the form has closed, which only the successful case may
      // do.
      EXPECT_EQ(std::string(c.name), "code 200 as a number");
    }
  }
}

TEST_F(ContactTest, UpGoesBackToTheEmailFieldAndTheSideKeysOnlyPrint) {
  QPointer<ContactState> s = openContact();
  ASSERT_TRUE(s);
  // fill() ends on the button, at index 1, so Left and Down below are pressed there. Neither leads
  // anywhere and each prints "play sound" once, which gives the count of 2.
  fill(s, "me@example.org", "Ana", "Hello there");
  console.clear();
  press(Qt::Key_Left);
  press(Qt::Key_Down);
  EXPECT_EQ(console.lines().count("play sound"), 2);
  // Up from the button goes to the e-mail field at index 0, not to the message field that was
  // filled last.
  press(Qt::Key_Up);
  s->flushBuild();
  EXPECT_EQ(s->focusIndex, 0);
  EXPECT_TRUE(s->emailFocus->hasFocus());
  EXPECT_TRUE(console.contains("Focus Node 0 19"));
  press(Qt::Key_Escape);
  EXPECT_TRUE(testenv::waitUntil([&] { return window->topName() == "Blank"; }));
  EXPECT_EQ(requests("POST", "/support/add/"), 0);
}

// The send button as drawn: deep purple, its 2-px border white only while the remote's
// focus is on it, its label in the middle of the button.
TEST_F(ContactTest, TheSendButtonIsDeepPurpleWithAWhiteBorderWhileFocusedAndACentredLabel) {
  QPointer<ContactState> s = openContact();
  ASSERT_TRUE(s);
  const QColor purple(0x67, 0x3A, 0xB7);
  const QColor white(Qt::white);
  // The unfocused look has to come first: the form opens with the focus on the e-mail field, and a
  // single Down then moves it to the button.
  for (const bool focused : {false, true}) {
    SCOPED_TRACE(focused ? "focused" : "not focused");
    if (focused) press(Qt::Key_Down);
    s->flushBuild();
    ASSERT_EQ(s->focusIndex, focused ? 1 : 0);
    const QImage img = s->button()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int w = img.width();
    const int h = img.height();
    // The offsets below are in image pixels. On a display scaled by two the picture would be 90
    // high, and the test stops here instead of probing the wrong places.
    ASSERT_EQ(h, 45);
    const QColor border = focused ? white : purple;
    // Two pixels of border on every side, then the fill.
    for (const QPoint& p : {QPoint(0, h / 2), QPoint(1, h / 2), QPoint(w - 1, h / 2), QPoint(w - 2, h / 2),
                            QPoint(w / 2, 0), QPoint(w / 2, 1), QPoint(w / 2, h - 1), QPoint(w / 2, h - 2)})
      EXPECT_EQ(img.pixelColor(p), border) << p.x() << "," << p.y();
    // These are the first pixels inside the border on the right, top and bottom, plus one near the
    // corner. With the border two pixels wide, x = w - 3 must already be fill.
    for (const QPoint& p : {QPoint(w - 3, h / 2), QPoint(w / 2, 2), QPoint(w / 2, h - 3), QPoint(w - 8, 8)})
      EXPECT_EQ(img.pixelColor(p), purple) << p.x() << "," << p.y();

    // The label's light pixels, right of the icon's square and inside the border.
    int left = w;
    // The starting values are reversed, left at w and right at -1, so if no light pixel is found
    // right stays below left and the ASSERT further down fails.
    int right = -1;
    // Starting at x = 50 leaves out the icon, and the three-pixel margin leaves out the border,
    // which is itself white while focused.
    for (int y = 3; y < h - 3; ++y)
      for (int x = 50; x < w - 3; ++x)
        if (qGray(img.pixel(x, y)) > 180) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
    ASSERT_GE(right, left) << "the label is drawn";
    // Pixel indexes run from 0 to w - 1, so the middle is (w - 1) / 2: for a width of 300 it is
    // 149.5. Two pixels of tolerance allow for the shapes of the first and last letters.
    EXPECT_NEAR((left + right) / 2.0, (w - 1) / 2.0, 2.0) << "label from " << left << " to " << right;
  }
}

class PrivacyTest : public AccountTest {
 protected:
  // The base set-up runs first, and only then is the server asked for its address. The variable
  // ends in "/api/", yet the page is expected at the server's root, so pageUrl() has to drop that
  // path.
  void SetUp() override {
    AccountTest::SetUp();
    testenv::setVariable("LUMORA_WEBSITE_BASE", QByteArray::fromStdString(server->httpsBase()) + "/api/");
  }
  // The variable belongs to the whole process, so it is cleared here and later tests don't read
  // the address of this test's server.
  void TearDown() override {
    testenv::clearVariable("LUMORA_WEBSITE_BASE");
    AccountTest::TearDown();
  }
};

TEST_F(PrivacyTest, ShowsThePageInWhiteAtOneSizeAndFetchesNothingItNames) {
  const std::string base = server->httpsBase();
  // The page tries four ways to cause a fetch: an image, a style sheet, a script file and a
  // background image. It also sets its own colours and a 40-pixel heading, which the view must
  // override.
  const std::string html = "<h1 style='color:red;font-size:40px'>Policy</h1><p><font color=blue>Kept "
                           "<b>nothing</b></font></p><img src='" + base + "/images/spy.png'><link rel=stylesheet "
                           "href='" + base + "/spy.css'><script src='" + base + "/spy.js'>document.write('ran')</script>"
                           "<p style=\"background-image:url('" + base + "/spy-bg.png')\">End</p>";
  server->setAnswer("/privacy_policy.html", 200, html, "text/html");
  QPointer<PrivacyState> s = open<Privacy, PrivacyState>();
  ASSERT_TRUE(s);
  EXPECT_EQ(PrivacyState::pageUrl(), QString::fromStdString(base) + "/privacy_policy.html");
  ASSERT_TRUE(testenv::waitUntil([&] { return s->view()->toPlainText().contains("Policy"); }));
  // A fetch may start after the text has appeared, so the server gets another 100 ms before its
  // requests are counted.
  testenv::waitUntil([] { return false; }, 100);
  const QString shown = s->view()->toPlainText();
  EXPECT_TRUE(shown.contains("Kept nothing"));
  // "ran" is what the script would write. The search is for a plain substring, so the page's own
  // text must not contain those letters, not even inside a longer word.
  EXPECT_FALSE(shown.contains("ran"));
  for (const char* spy : {"/images/spy.png", "/spy.css", "/spy.js", "/spy-bg.png"})
    EXPECT_EQ(server->countRequests("GET", spy), 0) << spy;
  EXPECT_EQ(server->countRequests("GET", "/privacy_policy.html"), 1);
  EXPECT_EQ(s->view()->textColor(), QColor(Qt::white));
  // Every character is drawn white at the one size, whatever the page's styles said.
  const QTextDocument* doc = s->view()->document();
  // A fragment is a run of characters with one format, so walking the fragments of each block
  // covers all the text, including the heading and the bold word.
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat f = it.fragment().charFormat();
      EXPECT_EQ(f.foreground().color(), QColor(Qt::white)) << it.fragment().text().toStdString();
      EXPECT_EQ(f.font().pixelSize(), s->view()->textPixelSize()) << it.fragment().text().toStdString();
    }
  }
}

TEST_F(PrivacyTest, AFailedReadKeepsLoading) {
  const struct {
    const char* name;
    int status;
    bool drop;
  } cases[] = {{"404", 404, false}, {"500", 500, false}, {"dropped", 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server->clearFailures();
    // The wait below asks for at least one request, and one left from the case before would
    // satisfy it at once.
    server->clearRequests();
    if (c.drop) server->failPath("/privacy_policy.html", {fixture::FailKind::Drop});
    else server->setAnswer("/privacy_policy.html", c.status, "<p>Not here</p>", "text/html");
    QPointer<PrivacyState> s = open<Privacy, PrivacyState>();
    ASSERT_TRUE(s);
    ASSERT_TRUE(testenv::waitUntil([&] { return server->countRequests("GET", "/privacy_policy.html") >= 1; }));
    // The request has only reached the server by now. The pause lets its answer arrive, so that an
    // error page shown by mistake would be noticed.
    testenv::waitUntil([] { return false; }, 200);
    EXPECT_EQ(s->view()->toPlainText(), "Loading ...");
    window->nav->pop();
  }
}

TEST_F(PrivacyTest, UpAndDownScrollByAHundredWithinThePage) {
  // Without animation the scroll offset takes its new value at once and can be read right after
  // each key press.
  vireo::AnimatedValue::setAnimationsEnabled(false);
  QString longPage;
  for (int i = 0; i < 80; ++i) longPage += QStringLiteral("<p>Line %1 of the policy.</p>").arg(i);
  server->setAnswer("/privacy_policy.html", 200, longPage.toStdString(), "text/html");
  QPointer<PrivacyState> s = open<Privacy, PrivacyState>();
  ASSERT_TRUE(s);
  ASSERT_TRUE(testenv::waitUntil([&] { return s->view()->toPlainText().contains("Line 79"); }));
  ASSERT_TRUE(testenv::waitUntil([&] { return s->pageFocus->hasFocus(); })) << "the page hears the keys at once";
  press(Qt::Key_Up);
  EXPECT_EQ(s->scrollOffset, 0.0) << "Up at the top does nothing";
  press(Qt::Key_Down);
  press(Qt::Key_Down);
  // Two steps of 100 from the top give 200, and the Up that follows gives 100. The page's stored
  // offset and the controller's real one agree as long as the end isn't reached.
  EXPECT_EQ(s->scrollOffset, 200.0);
  EXPECT_EQ(s->scrollController->offset(), 200.0);
  press(Qt::Key_Up);
  EXPECT_EQ(s->scrollController->offset(), 100.0);
  const double max = s->scrollController->maxOffset();
  // The page must be longer than the steps above, or they would have been cut short by its end.
  ASSERT_GT(max, 300.0);
  // The limit of 100 presses keeps the loop finite if the offset stops growing before the end.
  for (int i = 0; i < 100 && s->scrollController->offset() < max; ++i) press(Qt::Key_Down);
  EXPECT_DOUBLE_EQ(s->scrollController->offset(), max);
  const double stored = s->scrollOffset;
  // The stored offset may pass the end by less than one step. With a maximum of 1234, a Down from
  // 1200 could store 1300 while the controller stops at 1234, which is 66 too far. The tiny addend
  // allows for rounding.
  EXPECT_LT(stored - max, 100.0 + 1e-9);
  press(Qt::Key_Down);
  EXPECT_EQ(s->scrollOffset, stored) << "Down at the end does nothing";
  // The switch is global, so it is turned back on for the tests that follow.
  vireo::AnimatedValue::setAnimationsEnabled(true);
}

// No page is scripted here, so the text comes from what the fixture server itself holds for this
// address.
TEST_F(PrivacyTest, TheDemoPageIsShown) {
  QPointer<PrivacyState> s = open<Privacy, PrivacyState>();
  ASSERT_TRUE(s);
  ASSERT_TRUE(testenv::waitUntil([&] { return s->view()->toPlainText().contains("Privacy policy"); }));
  EXPECT_TRUE(s->view()->toPlainText().contains("Contact us"));
}

}  // namespace
