// Comments and reviews with their entry forms: the order shown, the endpoint chosen by
// the type, plain server texts, what the forms send (field names, order, encodings), one
// send per submit, the close 3 s after a success, and the road a new user takes.
#include <QInputMethodEvent>
#include <QLabel>
#include <QUrlQuery>

#include <vireo/item_scroll.h>
#include <vireo/star_bar.h>
#include <vireo/timers.h>

#include "account_env.h"
#include "key_hold.h"
#include "account/account_screens.h"
#include "community/review_widget.h"

namespace {

using namespace accounttest;

// Builds one entry as the comment list delivers it: the text travels as base64 of its UTF-8 bytes,
// so a test may pass markup or accents as they are. The date is the same in each entry, so an
// expected order can only come from the position in the list. With `enabled` false the row shows a
// fixed notice in place of the text.
QJsonObject comment(const QString& user, const QString& text, bool enabled = true) {
  return QJsonObject{{"user", user},
                     {"image", "https://127.0.0.1:1/none.png"},
                     {"created", "2024-01-02"},
                     {"enabled", enabled},
                     {"content", QString::fromLatin1(text.toUtf8().toBase64())}};
}

// Unlike a comment, a review carries its text plain, without base64. `rating` and `content` are
// raw JSON values, so a test can give the rating as the text "3.25" or the number 4, and pass
// Undefined to leave the `content` key out altogether.
QJsonObject review(const QString& user, const QJsonValue& rating, const QJsonValue& content) {
  QJsonObject o{{"user", user}, {"image", ""}, {"created", "2024-02-03"}, {"rating", rating}};
  if (!content.isUndefined()) o["content"] = content;
  return o;
}

// The names of a form body's fields, in the order they were sent.
std::vector<std::string> fieldOrder(const std::string& body) {
  std::vector<std::string> names;
  // QUrlQuery keeps the pairs in the order of the string. The parsed `form` of a request is a map
  // sorted by key and could not show the order.
  for (const auto& item : QUrlQuery(QString::fromStdString(body)).queryItems())
    names.push_back(item.first.toStdString());
  return names;
}

// 3.25 is an exact half in binary, so rounding half to even would give 3.2 where 3.3 is wanted.
// 2.05 has no exact binary form and its nearest double lies just below the half, yet it must still
// read 2.1. Whole values keep their ".0".
TEST(ReviewWidgetDp, RoundsHalvesAwayFromZeroAndKeepsOneDecimal) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{3.25, "3.3"}, {4, "4.0"}, {0, "0.0"}, {5, "5.0"}, {4.44, "4.4"}, {2.05, "2.1"}};
  for (const auto& c : cases) EXPECT_EQ(ReviewWidget::dpText(c.value), c.text) << c.value;
  // The comparison is exact, so `dp` must return the very double that the literal 3.3 stands for,
  // not merely one close to it.
  EXPECT_EQ(ReviewWidget::dp(3.25), 3.3);
}

// Common ground for the list and form tests. The open helpers push a screen and return only once
// it can take keys, and the lists once their load has ended as well. They hand out a QPointer,
// because a page can close and delete its state while a test still holds it.
class CommunityTest : public AccountTest {
 protected:
  // Text as a keyboard with an input method commits it (accents and emoji included).
  static void commit(vireo::TextField* field, const QString& text) {
    // The event goes straight to the editor and involves no key presses, so the page's own key
    // handling is left out of it. A commit also carries a whole string at once, which suits an
    // emoji made of two UTF-16 units.
    field->editor()->setFocus(Qt::OtherFocusReason);
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(field->editor(), &e);
  }
  template <class S, class St>
  QPointer<St> openWith(std::shared_ptr<const vireo::Screen> screen) {
    window->nav->push(std::move(screen));
    // The cast gives null when the page on top has another state class. The helper then records a
    // failure and returns null, so callers assert on the result before using it.
    QPointer<St> s = qobject_cast<St*>(window->nav->topState());
    EXPECT_TRUE(s);
    if (s) {
      // Keys pressed before the page's listener has the focus would go elsewhere, so the wait
      // comes before any test input.
      EXPECT_TRUE(testenv::waitUntil([&] { return s->focusNode->hasFocus(); }));
    }
    return s;
  }
  QPointer<CommentsState> openComments(int id, bool canComment, const QString& type) {
    auto s = openWith<Comments, CommentsState>(
        vireo::make<Comments>(id, canComment, QStringLiteral("Title"), QString(), type));
    if (s) {
      // Either outcome ends the wait, success through `loaded` and failure through `tryAgain`, so
      // the tests of failing answers can use the same helper.
      EXPECT_TRUE(testenv::waitUntil([&] { return s->loaded || s->tryAgain; }));
    }
    // Applies the pending rebuild now, so that panels, rows and counts read by the test match the
    // state that the load has just left.
    if (s) s->flushBuild();
    return s;
  }
  QPointer<ReviewsState> openReviews(int id, const QString& type) {
    auto s = openWith<Reviews, ReviewsState>(vireo::make<Reviews>(id, QStringLiteral("Title"), QString(), type));
    if (s) {
      EXPECT_TRUE(testenv::waitUntil([&] { return s->loaded || s->tryAgain; }));
    }
    if (s) s->flushBuild();
    return s;
  }
  // Waits for a submit to end. A page that has closed counts as finished too, and a failed
  // assertion here leaves only this helper, so callers check `s` again before they read from it.
  template <class St>
  void finish(QPointer<St> s) {
    ASSERT_TRUE(testenv::waitUntil([&] { return !s || !s->busy; }));
    if (s) s->flushBuild();
  }
  // Reads the names from the row widgets in display order. A row for which the list gives no
  // widget is skipped, so the result can be shorter than the item count.
  static QStringList shownUsers(CommentsState* s) {
    QStringList out;
    for (int i = 0; i < s->list()->itemCount(); ++i)
      if (QWidget* w = s->list()->itemWidget(i)) out << w->findChild<CommentWidget*>()->user();
    return out;
  }
  // Null when the list has no widget for row `i`; tests assert on the row before reading from it.
  static CommentWidget* commentRow(CommentsState* s, int i) {
    QWidget* w = s->list()->itemWidget(i);
    return w ? w->findChild<CommentWidget*>() : nullptr;
  }
  static ReviewWidget* reviewRow(ReviewsState* s, int i) {
    QWidget* w = s->list()->itemWidget(i);
    return w ? w->findChild<ReviewWidget*>() : nullptr;
  }
};

TEST_F(CommunityTest, CommentsShowNewestFirstAsPlainTextAndFetchNothingTheyName) {
  // The picture named in the comment lives on the test server itself, so an attempt to fetch it
  // would appear among the counted requests.
  const std::string spy = server->httpsBase() + "/spy.png";
  server->setContent("/comments/by/poster/7/", 200,
                     json(QJsonArray{comment("A", "first"), comment("B", "<b>x</b><img src=\"" + QString::fromStdString(spy) + "\">"),
                                     comment("C", "third", false)}));
  QPointer<CommentsState> s = openComments(7, true, QStringLiteral("movie"));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->countText(), "3 Comments");
  // The answer lists A, B, C with equal dates, and the rows must come out as C, B, A: the last
  // entry of the answer is the first row.
  EXPECT_EQ(shownUsers(s), (QStringList{"C", "B", "A"}));
  ASSERT_TRUE(commentRow(s, 1));
  EXPECT_EQ(commentRow(s, 1)->text(), "<b>x</b><img src=\"" + QString::fromStdString(spy) + "\">");
  // Row 0 is C, the entry sent with `enabled` false. Its own text "third" must give way to the
  // notice.
  EXPECT_EQ(commentRow(s, 0)->text(), "Comment as been hided by admin !");
  EXPECT_TRUE(commentRow(s, 0)->selected());
  // Plain text format is what keeps a label from reading the markup in a comment as rich text and
  // loading its image.
  for (QLabel* l : s->findChildren<QLabel*>()) EXPECT_EQ(l->textFormat(), Qt::PlainText) << l->text().toStdString();
  // The condition can't come true, so this simply lets 100 ms pass. A late fetch would otherwise
  // slip past the count on the next line.
  testenv::waitUntil([] { return false; }, 100);
  EXPECT_EQ(server->countRequests("GET", "/spy.png"), 0);

  // Down to the last row and no further; Up back to the first and no further.
  console.clear();
  // From row 0 of three rows, the first two presses reach rows 1 and 2 and the third has nowhere
  // to go. That refused press accounts for the single "play sound" expected below.
  for (int i = 0; i < 3; ++i) press(Qt::Key_Down);
  s->flushBuild();
  EXPECT_EQ(s->focusRow, 2);
  EXPECT_TRUE(commentRow(s, 2)->selected());
  EXPECT_EQ(console.lines().count("play sound"), 1);
  // The log gives the column, then the row: column 0 is the list and 2 its last row.
  EXPECT_TRUE(console.contains("here is  = 0 . 2"));
  ASSERT_TRUE(s->scrollController->lastRequest());
  EXPECT_EQ(s->scrollController->lastRequest()->index, 2);
  EXPECT_EQ(s->scrollController->lastRequest()->alignment, 0.34);
}

// Comments that all fit in the panel: selecting the last one leaves the first in view.
TEST_F(CommunityTest, AListThatFitsStaysWholeAsTheSelectionReachesItsEnd) {
  QJsonArray comments;
  for (const char* user : {"A", "B", "C", "D", "E"}) comments.append(comment(user, "short"));
  server->setContent("/comments/by/poster/8/", 200, json(comments));
  QPointer<CommentsState> s = openComments(8, true, QStringLiteral("movie"));
  ASSERT_TRUE(s);
  vireo::ItemList* list = s->list();
  // These two checks set up the case. The rows must fit the panel, and aligning row 4 at 0.34 must
  // still ask for a positive offset. Without both, the final offset of 0 would prove nothing about
  // the list holding still.
  ASSERT_LE(list->contentExtent(), list->viewExtent());
  ASSERT_GT(list->offsetForItem(4, 0.34), 0.0) << "the last row would be brought up";
  for (int i = 0; i < 4; ++i) press(Qt::Key_Down);
  s->flushBuild();
  ASSERT_EQ(s->focusRow, 4);
  // The offset is read only after any scroll movement has ended, since a value taken midway could
  // still be near 0.
  ASSERT_TRUE(testenv::waitUntil([&] { return !list->isScrolling(); }));
  EXPECT_DOUBLE_EQ(list->offset(), 0.0);
  ASSERT_TRUE(commentRow(s, 0));
  EXPECT_GE(list->itemWidget(0)->y(), 0);
}

TEST_F(CommunityTest, TheTypeChoosesThePosterOrTheChannelEndpointAndFailuresShowTheErrorPanel) {
  const struct {
    const char* type;
    // Only "channel" leads to the channel endpoint. The empty type stands for a value that names
    // no kind of content, and it falls to the poster endpoint like "movie".
    const char* path;
  } cases[] = {{"channel", "/comments/by/channel/3/"}, {"movie", "/comments/by/poster/3/"}, {"", "/comments/by/poster/3/"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // Cleared in each pass so that the total of one below covers this page alone: one load and no
    // other request beside it.
    server->clearRequests();
    QPointer<CommentsState> s = openComments(3, true, QString::fromLatin1(c.type));
    ASSERT_TRUE(s);
    EXPECT_EQ(requests("GET", c.path), 1);
    EXPECT_EQ(server->requests().size(), 1u);
    window->nav->pop();
  }
  const struct {
    const char* name;
    int status;
    // Each body tests a different barrier. "[]" would be a valid empty list, so there the status
    // 500 alone must cause the error; the object is valid JSON of the wrong shape; the last is no
    // JSON at all.
    std::string body;
  } failures[] = {{"status 500", 500, "[]"}, {"not a list", 200, "{\"a\":1}"}, {"not json", 200, "<html>"}};
  for (const auto& f : failures) {
    SCOPED_TRACE(f.name);
    server->setContent("/comments/by/poster/4/", f.status, f.body);
    QPointer<CommentsState> s = openComments(4, true, QStringLiteral("movie"));
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->errorPanel()->isVisible());
    EXPECT_FALSE(s->list()->isVisible());
    EXPECT_EQ(s->countText(), "0 Comments");
    window->nav->pop();
  }
  // An empty list is a success, not a failure: it shows the empty panel, where the cases above
  // show the error panel.
  server->setContent("/comments/by/poster/5/", 200, "[]");
  QPointer<CommentsState> s = openComments(5, false, QStringLiteral("movie"));
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->emptyPanel()->isVisible());
  EXPECT_EQ(s->addButton(), nullptr) << "no Add Comment for content that takes no comments";
  console.clear();
  press(Qt::Key_Left);
  press(Qt::Key_Down);
  // With no button to the left and no row below, both presses are refused. The column stays 0 and
  // each press gives one sound.
  EXPECT_EQ(s->focusColumn, 0);
  EXPECT_EQ(console.lines().count("play sound"), 2);
}

TEST_F(CommunityTest, AddCommentOpensLoginWhenLoggedOutAndTheListReloadsWhenItCloses) {
  QPointer<CommentsState> s = openComments(1, true, QStringLiteral("movie"));
  ASSERT_TRUE(s);
  // The reload is checked as one more than this count, so the test doesn't depend on how many
  // loads opening the page took.
  const int loads = requests("GET", "/comments/by/poster/1/");
  press(Qt::Key_Left);
  s->flushBuild();
  // Column -1 is the Add Comment button, to the left of the list in column 0.
  EXPECT_EQ(s->focusColumn, -1);
  press(Qt::Key_Return);
  ASSERT_TRUE(testenv::waitUntil([&] { return window->topName() == "Login"; }));
  // The log-in lies on top of the comments page, which lies on the blank one: 3 in all. The
  // comments page stays alive below, which is why it can reload when the log-in closes.
  EXPECT_EQ(window->nav->depth(), 3);
  window->nav->back();
  ASSERT_TRUE(testenv::waitUntil([&] { return requests("GET", "/comments/by/poster/1/") == loads + 1; }))
      << "the list is read again when the log-in closes";
  EXPECT_EQ(window->topName(), "Comments");

  // Logged in: the entry form, with the list's own arguments.
  logInDemoUser();
  tap(s->addButton());
  ASSERT_TRUE(testenv::waitUntil([&] { return window->topName() == "CommentAdd"; }));
  // The cast is unchecked. It is valid only because the assertion just before has established that
  // the top screen is CommentAdd.
  const auto& form = static_cast<const CommentAdd&>(*window->nav->topRoute()->screen);
  EXPECT_EQ(form.type, "movie");
  EXPECT_EQ(form.id, 1);
}

// Starts each test logged in. Several tests expect an exact total of requests, so they rely on the
// log-in helper leaving none behind.
class CommentAddTest : public CommunityTest {
 protected:
  void SetUp() override {
    CommunityTest::SetUp();
    logInDemoUser();
  }
  QPointer<CommentAddState> openForm(const QString& type, int id) {
    return openWith<CommentAdd, CommentAddState>(vireo::make<CommentAdd>(type, id, QString()));
  }
  // Down to the button, then Enter, as the remote does.
  void send() {
    press(Qt::Key_Down);
    press(Qt::Key_Return);
  }
};

TEST_F(CommentAddTest, TheTextTravelsAsBase64OfItsUtf8BytesInTheFieldsOrder) {
  const struct {
    const char* name;
    // The blanks case shows that the text is not trimmed and that spaces alone don't count as
    // empty: three spaces are three bytes and travel as "ICAg". The emoji lie outside the basic
    // plane and take four UTF-8 bytes each.
    QString text;
  } cases[] = {{"accents", QStringLiteral("Très belle lumière, ça !")},
               {"emoji", QStringLiteral("Loved it \U0001F3AC\U0001F44D")},
               {"blanks only", QStringLiteral("   ")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server->clearRequests();
    QPointer<CommentAddState> s = openForm(QStringLiteral("movie"), 1);
    ASSERT_TRUE(s);
    commit(s->textController(), c.text);
    send();
    finish(s);
    const auto reqs = server->requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].path, server->contentPath("/comment/poster/add/"));
    // The order is compared as well as the names, so adding a field or moving one in the request
    // breaks this test.
    EXPECT_EQ(fieldOrder(reqs[0].body), (std::vector<std::string>{"key", "user", "id", "comment", "type"}));
    const QByteArray utf8 = c.text.toUtf8();
    // `form` holds the decoded values. Base64 may contain "+", "/" and "=", which must be escaped
    // in the body to come back unchanged here.
    EXPECT_EQ(reqs[0].form.at("comment"), utf8.toBase64().toStdString());
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(reqs[0].form.at("comment"))), utf8);
    EXPECT_EQ(reqs[0].form.at("key"), kDemoToken.toStdString());
    EXPECT_EQ(reqs[0].form.at("user"), "1");
    EXPECT_EQ(reqs[0].form.at("id"), "1");
    EXPECT_EQ(reqs[0].form.at("type"), "movie");
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->sent);
    EXPECT_EQ(s->successPanel()->message(), "Your comment has been added");
    EXPECT_EQ(s->textController()->text(), "") << "the field is emptied";
    EXPECT_FALSE(s->button()->isVisible());
    // Closes the form by hand, without waiting for its own 3 s, so the next pass starts from the
    // same page.
    window->nav->pop();
  }
  expectConsoleClean();
}

// Walks the form through a refused submit and back. An empty field marks the error and sends
// nothing, and once there is text the same form sends and drops the mark.
TEST_F(CommentAddTest, AnEmptyTextIsRefusedAndAChannelCommentGoesToTheChannelEndpoint) {
  QPointer<CommentAddState> s = openForm(QStringLiteral("channel"), 2);
  ASSERT_TRUE(s);
  press(Qt::Key_Return);
  EXPECT_EQ(s->focusRow, 0);
  EXPECT_FALSE(s->fieldError) << "Enter on the field row sends nothing";
  send();
  s->flushBuild();
  EXPECT_TRUE(s->fieldError);
  EXPECT_TRUE(s->fieldBox()->hasError());
  // Leaves 50 ms for a request that should not come. Counting at once could miss one still on its
  // way.
  testenv::waitUntil([] { return false; }, 50);
  EXPECT_EQ(server->requests().size(), 0u);
  press(Qt::Key_Up);
  EXPECT_TRUE(s->fieldFocusNode->hasFocus()) << "Up puts the caret back in the field";
  commit(s->textController(), QStringLiteral("Good news"));
  enterIn(s->textController());
  s->flushBuild();
  EXPECT_EQ(s->focusRow, 1) << "the field's Enter moves on to the button";
  EXPECT_TRUE(s->button()->focusedLook());
  press(Qt::Key_Return);
  finish(s);
  s->flushBuild();
  EXPECT_FALSE(s->fieldBox()->hasError());
  const auto reqs = server->requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].path, server->contentPath("/comment/channel/add/"));
  EXPECT_EQ(reqs[0].form.at("type"), "channel");
  EXPECT_EQ(reqs[0].form.at("id"), "2");
}

TEST_F(CommentAddTest, ASecondSubmitWhileSendingSendsNothingMore) {
  // The slow answer keeps the form busy long enough for the repeated submits below to arrive while
  // the first is still in progress.
  server->failPath(server->contentPath("/comment/poster/add/"), {fixture::FailKind::SlowBody, 200, 600});
  QPointer<CommentAddState> s = openForm(QStringLiteral("movie"), 1);
  ASSERT_TRUE(s);
  commit(s->textController(), QStringLiteral("Once"));
  send();
  // Three ways to submit again follow the first Enter: a second press, a tap, and a key held for
  // 300 ms, which repeats.
  press(Qt::Key_Return);
  tap(s->button());
  testenv::holdKey(Qt::Key_Return, 300, [&] { return static_cast<QWidget*>(&window->view); });
  finish(s);
  // The tap acts with a delay, so the count is taken only after further time has passed and an
  // extra request would have shown up.
  testenv::waitUntil([] { return false; }, 300);
  EXPECT_EQ(requests("POST", "/comment/poster/add/"), 1);
}

TEST_F(CommentAddTest, ClosesThreeSecondsAfterASuccessAndKeepsTheTextAfterAFailure) {
  {
    // The fake clock drives the timers by hand and lives only in this block, so the failure cases
    // below run on real time. The server's answer is still waited for between the steps, since
    // advancing the clock doesn't bring it.
    vireo::FakeClock clock;
    QPointer<CommentAddState> s = openForm(QStringLiteral("movie"), 1);
    ASSERT_TRUE(s);
    commit(s->textController(), QStringLiteral("Fine"));
    tap(s->button());
    // Both limits are tested from each side. After 99 ms nothing is sent and the 100th sends; 2999
    // ms after the success the form is still there and one more closes it.
    clock.advance(99);
    EXPECT_EQ(server->requests().size(), 0u) << "a tap acts after 100 ms";
    clock.advance(1);
    ASSERT_TRUE(testenv::waitUntil([&] { return s && s->sent; }));
    clock.advance(2999);
    EXPECT_EQ(window->topName(), "CommentAdd");
    clock.advance(1);
    EXPECT_TRUE(testenv::waitUntil([&] { return window->topName() == "Blank"; }));
  }
  // The order matters, as one form goes through these cases in turn. With no answer there is no
  // message yet; the refusal brings its own; the status 500 brings none, so the refusal's message
  // stays in view.
  const struct {
    const char* name;
    bool drop;
    int status;
    std::string body;
    QString message;
  } cases[] = {{"no answer", true, 0, "", ""},
               {"refused", false, 200, R"({"code":500,"message":"Not <i>now</i>"})", "Not <i>now</i>"},
               {"status 500 after a refusal", false, 500, "{}", "Not <i>now</i>"}};
  QPointer<CommentAddState> s = openForm(QStringLiteral("movie"), 1);
  ASSERT_TRUE(s);
  commit(s->textController(), QStringLiteral("Kept"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Takes away the drop set up by the first case, which would otherwise keep cutting off the
    // later ones.
    server->clearFailures();
    const std::string path = server->contentPath("/comment/poster/add/");
    if (c.drop) server->failPath(path, {fixture::FailKind::Drop});
    else server->setAnswer(path, c.status, c.body);
    tap(s->button());
    ASSERT_TRUE(testenv::waitUntil([&] { return s->tryAgain && !s->busy; }));
    s->flushBuild();
    EXPECT_TRUE(s->errorPanel()->isVisible());
    EXPECT_EQ(s->errorPanel()->message(), c.message);
    EXPECT_EQ(s->textController()->text(), "Kept");
    EXPECT_TRUE(s->button()->isVisible());
    // Reset by the test so that the next wait ends on the next failure, not at once on this one.
    s->tryAgain = false;
  }
}

TEST_F(CommunityTest, ReviewsShowNewestFirstWithTheirRoundedRatingAndLoadOnce) {
  // One rating is text and the other a number, and both must be read. B has no `content` key at
  // all, which hides its text line.
  server->setContent("/reviews/by/channel/9/", 200,
                     json(QJsonArray{review("A", "3.25", "Ok <b>fine</b>"), review("B", 4, QJsonValue::Undefined)}));
  QPointer<ReviewsState> s = openReviews(9, QStringLiteral("channel"));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->countText(), "2 Reviews");
  ASSERT_TRUE(reviewRow(s, 0) && reviewRow(s, 1));
  EXPECT_EQ(reviewRow(s, 0)->user(), "B");
  EXPECT_EQ(reviewRow(s, 0)->ratingText(), "4.0/5");
  EXPECT_FALSE(reviewRow(s, 0)->textShown()) << "a review without text shows its header only";
  // Stars are counted from 0, so index 3 is the fourth. At 4.0 the fourth is full and the fifth
  // empty; for A, shown as 3.3, the fourth is half full.
  EXPECT_EQ(reviewRow(s, 0)->stars()->fillAt(3), vireo::StarFill::Full);
  EXPECT_EQ(reviewRow(s, 0)->stars()->fillAt(4), vireo::StarFill::Empty);
  EXPECT_EQ(reviewRow(s, 1)->ratingText(), "3.3/5");
  EXPECT_EQ(reviewRow(s, 1)->text(), "Ok <b>fine</b>");
  EXPECT_EQ(reviewRow(s, 1)->stars()->fillAt(3), vireo::StarFill::Half);
  EXPECT_TRUE(reviewRow(s, 0)->selected());
  EXPECT_EQ(requests("GET", "/reviews/by/channel/9/"), 1);
  console.clear();
  press(Qt::Key_Down);
  press(Qt::Key_Down);
  press(Qt::Key_Right);
  s->flushBuild();
  EXPECT_EQ(s->focusRow, 1);
  // Of the three presses only the first moves, to row 1. The second Down and the Right have no
  // target and give a sound each.
  EXPECT_EQ(console.lines().count("play sound"), 2);
  EXPECT_TRUE(console.contains("here is  = 0 . 1"));
  ASSERT_TRUE(s->scrollController->lastRequest());
  EXPECT_EQ(s->scrollController->lastRequest()->alignment, 0.43);
  // Covered and uncovered: no second load.
  window->nav->push(std::make_shared<Blank>());
  // Coming back to view must not trigger a load, unlike the comments page, which reads its list
  // again when the log-in closes over it.
  window->nav->pop();
  testenv::waitUntil([] { return false; }, 100);
  EXPECT_EQ(requests("GET", "/reviews/by/channel/9/"), 1);

  for (const char* type : {"movie", "serie"}) {
    server->clearRequests();
    QPointer<ReviewsState> p = openReviews(9, QString::fromLatin1(type));
    ASSERT_TRUE(p);
    EXPECT_EQ(requests("GET", "/reviews/by/poster/9/"), 1) << type;
    EXPECT_TRUE(p->emptyPanel()->isVisible());
    window->nav->pop();
  }
  server->setContent("/reviews/by/poster/8/", 404, "{}");
  QPointer<ReviewsState> f = openReviews(8, QStringLiteral("movie"));
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->errorPanel()->isVisible());
}

// Starts each test logged in, as the comment form's fixture does, but opens the rating form, whose
// star row comes before the text field.
class ReviewAddTest : public CommunityTest {
 protected:
  void SetUp() override {
    CommunityTest::SetUp();
    logInDemoUser();
  }
  QPointer<ReviewAddState> openForm(const QString& type, int id) {
    return openWith<ReviewAdd, ReviewAddState>(vireo::make<ReviewAdd>(type, id, QString()));
  }
};

TEST_F(ReviewAddTest, TheRatingStaysWithinOneToFiveAndIsSentWithOneDecimal) {
  QPointer<ReviewAddState> s = openForm(QStringLiteral("movie"), 3);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->rating, 1.0);
  EXPECT_TRUE(s->arrowLit(0));
  press(Qt::Key_Return);
  EXPECT_EQ(s->rating, 1.0) << "the decrease arrow at 1";
  press(Qt::Key_Right);
  // The rating goes 1, 2, 3, 4, 5 in four presses; the last two find it at the upper limit and
  // change nothing.
  for (int i = 0; i < 6; ++i) press(Qt::Key_Return);
  EXPECT_EQ(s->rating, 5.0) << "the increase arrow at 5";
  press(Qt::Key_Left);
  press(Qt::Key_Return);
  s->flushBuild();
  EXPECT_EQ(s->stars()->value(), 4.0);
  // One step down and one up bring 4 back to 4. The taps also move the selection, so the column
  // ends at 1, the increase arrow tapped last.
  tap(s->decreaseArrow());
  tap(s->increaseArrow());
  EXPECT_EQ(s->rating, 4.0);
  EXPECT_EQ(s->focusColumn, 1);
  press(Qt::Key_Down);
  EXPECT_TRUE(s->fieldFocusNode->hasFocus()) << "Down from the stars goes into the field";
  press(Qt::Key_Down);
  // The caret is now back with the page's key listener and the button is selected, so the Enter
  // that follows submits.
  EXPECT_TRUE(s->focusNode->hasFocus());
  press(Qt::Key_Return);
  finish(s);
  const auto reqs = server->requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].path, server->contentPath("/rate/poster/add/"));
  EXPECT_EQ(fieldOrder(reqs[0].body), (std::vector<std::string>{"key", "user", "poster", "review", "value"}));
  // A whole rating still travels with its decimal, as "4.0".
  EXPECT_EQ(reqs[0].form.at("value"), "4.0");
  EXPECT_EQ(reqs[0].form.at("review"), "") << "an empty review is sent with its rating";
  EXPECT_EQ(reqs[0].form.at("poster"), "3");
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->sent);
  EXPECT_EQ(s->successPanel()->message(), "Your review has been added");
}

TEST_F(ReviewAddTest, AChannelReviewGoesToTheChannelEndpointAndFailuresKeepRatingAndText) {
  server->failPath(server->contentPath("/rate/channel/add/"), {fixture::FailKind::Drop});
  QPointer<ReviewAddState> s = openForm(QStringLiteral("channel"), 6);
  ASSERT_TRUE(s);
  s->stars()->setReadOnly(false);
  // `starBox` counts from 0, so box 2 is the third star and a click on its centre sets 3.
  QTest::mouseClick(s->stars(), Qt::LeftButton, {}, s->stars()->starBox(2).center().toPoint());
  EXPECT_EQ(s->rating, 3.0) << "a tap on the third star";
  press(Qt::Key_Down);
  commit(s->textController(), QStringLiteral("Calm & clear"));
  tap(s->button());
  ASSERT_TRUE(testenv::waitUntil([&] { return s->tryAgain && !s->busy; }));
  s->flushBuild();
  EXPECT_EQ(s->errorPanel()->message(), "Please check your internet connexion and try again  !");
  EXPECT_EQ(s->rating, 3.0);
  EXPECT_EQ(s->textController()->text(), "Calm & clear");
  server->clearFailures();
  server->clearRequests();  // the network stack may have resent the dropped one
  server->setContent("/rate/channel/add/", 200, R"({"code":"403","message":"Already rated"})");
  // The second tap comes while the first submit is pending or on its way, and must not lead to a
  // second request.
  tap(s->button());
  tap(s->button());
  // `tryAgain` may still be set from the dropped attempt, so waiting for it alone could end too
  // early. The new message shows that this answer has arrived.
  ASSERT_TRUE(testenv::waitUntil([&] { return !s->busy && s->errorPanel()->message() == "Already rated"; }));
  testenv::waitUntil([] { return false; }, 200);
  const auto reqs = server->requests();
  ASSERT_EQ(reqs.size(), 1u) << "one send per submit while the first is on its way";
  EXPECT_EQ(reqs[0].path, server->contentPath("/rate/channel/add/"));
  EXPECT_EQ(fieldOrder(reqs[0].body), (std::vector<std::string>{"key", "user", "channel", "review", "value"}));
  // An unescaped "&" would end the field in the form body and cut the review to "Calm ", so the
  // full text here shows that it was encoded.
  EXPECT_EQ(reqs[0].form.at("review"), "Calm & clear");
  EXPECT_EQ(reqs[0].form.at("value"), "3.0");
}

// Types as a keyboard does: each key goes to whatever holds the focus at that moment.
void typeAtTheKeyboard(QWidget* window, const QString& text) {
  for (const QChar c : text) {
    // Builds the key code from the character: "i" becomes the code of "I", which is Key_I, while a
    // digit keeps its own. The character actually typed travels in the event's text, so case is
    // kept without a Shift modifier.
    const int key = c == u' ' ? int(Qt::Key_Space) : c.isLetterOrNumber() ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
      // Looked up again for each event, because the first press may move the focus and the release
      // must then follow it. QApplication's focus widget is null when no window is active; the
      // window's own remembered one serves then, and the window itself last.
      QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window->focusWidget();
      QKeyEvent e(type, key, Qt::NoModifier, QString(c));
      QApplication::sendEvent(target ? target : window, &e);
    }
  }
}

// Both forms light their field while the remote's caret sits on the page's key listener:
// what is typed the moment the form shows goes into the field, and is what is sent.
TEST_F(CommunityTest, TextTypedAsSoonAsAFormShowsIsTypedIntoItsFieldAndSent) {
  // Both forms go through the same steps. The differences are kept in the table: the field's row
  // is 1 in the review form because the stars take row 0, and "Hi there 2" travels as base64 in
  // one and plain in the other.
  logInDemoUser();
  const struct {
    const char* name;
    std::shared_ptr<const vireo::Screen> screen;
    int fieldRow;
    const char* endpoint;
    const char* textField;
    QString sent;  // the form's field as it travels
  } cases[] = {
      {"comment", vireo::make<CommentAdd>(QStringLiteral("movie"), 1, QString()), 0, "/comment/poster/add/", "comment",
       QString::fromLatin1(QByteArray("Hi there 2").toBase64())},
      {"review", vireo::make<ReviewAdd>(QStringLiteral("movie"), 1, QString()), 1, "/rate/poster/add/", "review",
       QStringLiteral("Hi there 2")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server->clearRequests();
    window->nav->push(c.screen);
    QPointer<community::CommunityFormState> s = qobject_cast<community::CommunityFormState*>(window->nav->topState());
    ASSERT_TRUE(s);
    // The row is read through each concrete state class, as the common form type used for `s`
    // serves only for the parts shared by both.
    auto row = [&] {
      if (auto* comment = qobject_cast<CommentAddState*>(s)) return comment->focusRow;
      return qobject_cast<ReviewAddState*>(s)->focusRow;
    };
    // The first frame is drawn and the form's start-up step gave its listener the caret.
    ASSERT_TRUE(testenv::waitUntil([&] { return s->focusNode->hasPrimaryFocus(); }));
    // Clears what opening the form has logged, so the check for "Focus Node" below covers only the
    // typed keys.
    console.clear();
    typeAtTheKeyboard(&window->view, QStringLiteral("Hi there"));
    EXPECT_EQ(s->textController()->text(), QStringLiteral("Hi there"));
    EXPECT_TRUE(s->fieldFocusNode->hasFocus());
    EXPECT_EQ(row(), c.fieldRow) << "the field's row is lit";
    EXPECT_FALSE(console.contains(QStringLiteral("Focus Node"))) << "typed keys are no remote keys";

    // From the button's row, typing goes back into the field.
    while (row() < c.fieldRow + 1) press(Qt::Key_Down);
    // Confirms the starting point: on the button's row the caret is with the listener, not in the
    // field, so the typing that follows has to bring it back. It must also add to the text already
    // there.
    ASSERT_TRUE(s->focusNode->hasPrimaryFocus());
    typeAtTheKeyboard(&window->view, QStringLiteral(" 2"));
    EXPECT_EQ(s->textController()->text(), QStringLiteral("Hi there 2"));
    EXPECT_EQ(row(), c.fieldRow);

    press(Qt::Key_Down);
    press(Qt::Key_Return);
    ASSERT_TRUE(testenv::waitUntil([&] { return s && s->sent; }));
    const auto reqs = server->requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].path, server->contentPath(c.endpoint));
    EXPECT_EQ(QString::fromStdString(reqs[0].form.at(c.textField)), c.sent);
    window->nav->pop();
  }
}

// Goes through the whole road on one window and the real clock, and each step builds on the one
// before: log in from the comments page, comment, rate, then read both back from the server.
TEST_F(CommunityTest, ANewUserLogsInCommentsAndRatesByKeys) {
  QPointer<CommentsState> s = openComments(1, true, QStringLiteral("movie"));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->comments.size(), 2);
  press(Qt::Key_Left);
  press(Qt::Key_Return);
  ASSERT_TRUE(testenv::waitUntil([&] { return window->topName() == "Login"; }));
  auto* login = qobject_cast<LoginState*>(window->nav->topState());
  ASSERT_TRUE(login);
  // The code can only be typed once its field has the focus, which comes some time after the page
  // is pushed.
  ASSERT_TRUE(testenv::waitUntil([&] { return login->codeFieldFocusNode->hasFocus(); }));
  type(login->codeField(), kDemoCode);
  enterIn(login->codeField());
  press(Qt::Key_Return);
  ASSERT_TRUE(testenv::waitUntil([&] { return window->topName() == "Comments"; }));
  EXPECT_EQ(prefs().getBool("LOGGED_USER"), true);

  // No Left is needed this time. The selection is still on the Add Comment button from before the
  // log-in, and Enter now leads to the entry form.
  press(Qt::Key_Return);
  ASSERT_TRUE(testenv::waitUntil([&] { return window->topName() == "CommentAdd"; }));
  auto* form = qobject_cast<CommentAddState*>(window->nav->topState());
  ASSERT_TRUE(form);
  ASSERT_TRUE(testenv::waitUntil([&] { return form->focusNode->hasFocus(); }));
  press(Qt::Key_Up);
  commit(form->textController(), QStringLiteral("Lovely ending, très émouvant"));
  enterIn(form->textController());
  press(Qt::Key_Return);
  ASSERT_TRUE(testenv::waitUntil([&] { return window->topName() == "Comments"; }, 6000))
      << "the form closes by itself 3 s after the success";
  // The list reloads when the form closes, so the third comment arrives only after the page is
  // back on top.
  ASSERT_TRUE(testenv::waitUntil([&] { return s->comments.size() == 3; }));
  s->flushBuild();
  EXPECT_EQ(s->countText(), "3 Comments");
  ASSERT_TRUE(commentRow(s, 0));
  EXPECT_EQ(commentRow(s, 0)->text(), "Lovely ending, très émouvant") << "the new comment shows first";
  EXPECT_EQ(commentRow(s, 0)->user(), "Demo Viewer");

  window->nav->push(vireo::make<ReviewAdd>(QStringLiteral("movie"), 1, QString()));
  auto* rate = qobject_cast<ReviewAddState*>(window->nav->topState());
  ASSERT_TRUE(rate);
  ASSERT_TRUE(testenv::waitUntil([&] { return rate->focusNode->hasFocus(); }));
  press(Qt::Key_Right);
  // Three increases take the rating from its start of 1 to 4, which comes back below as "4.0/5".
  for (int i = 0; i < 3; ++i) press(Qt::Key_Return);
  press(Qt::Key_Down);
  QTest::keyClicks(rate->textController()->editor(), QStringLiteral("Four stars"));
  press(Qt::Key_Down);
  press(Qt::Key_Return);
  ASSERT_TRUE(testenv::waitUntil([&] { return window->topName() == "Comments"; }, 6000));
  QPointer<ReviewsState> r = openReviews(1, QStringLiteral("movie"));
  ASSERT_TRUE(r && reviewRow(r, 0));
  EXPECT_EQ(reviewRow(r, 0)->ratingText(), "4.0/5");
  EXPECT_EQ(reviewRow(r, 0)->text(), "Four stars");
  // Looks through the console lines logged so far for the token, the salt and the log-in code,
  // none of which may be printed on the way.
  for (const QString& line : console.lines())
    for (const QString& secret : {kDemoToken, kDemoSalt, kDemoCode})
      EXPECT_FALSE(line.contains(secret)) << line.toStdString();
}

}  // namespace
