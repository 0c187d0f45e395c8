// The profile menu, its information rows, the name after Edit, the log-out step, and the
// subscription list with its panels.
#include <QAbstractButton>
#include <QLabel>

#include <vireo/item_scroll.h>

#include "account_env.h"
#include "paint_watch.h"
#include "account/edit.h"
#include "account/password.h"
#include "account/profile.h"
#include "account/subscriptions.h"
#include "community/comment_panels.h"

namespace {

using namespace accounttest;
using account::kCancelled;

// Reads the rows on show at the moment, so the result is the five menu titles or, once item 0 has
// been opened, the titles of the information rows.
QStringList titles(ProfileState* s) {
  QStringList out;
  for (ProfileItemWidget* r : s->rows()) out.append(r->title());
  return out;
}
// Gives the index of the first highlighted row, or -1 when none is. The -1 is a wanted result for
// the information rows, which carry no highlight.
int selectedRow(ProfileState* s) {
  const auto rows = s->rows();
  for (int i = 0; i < rows.size(); ++i)
    if (rows[i]->selected()) return i;
  return -1;
}

class ProfileTest : public AccountTest {
 protected:
  // Puts the focus on the page's key listener so that press() reaches it. A null from a failed
  // open is passed on for the caller's ASSERT_TRUE to catch, and the QPointer turns null if the
  // state is destroyed later.
  QPointer<ProfileState> openProfile() {
    QPointer<ProfileState> s = open<Profile, ProfileState>();
    if (s) s->keyListenerFocusNode->requestFocus();
    return s;
  }
};

TEST_F(ProfileTest, TheInformationRowsTellPremiumFromNot) {
  // Only the exact text "FALSE" gives the "not registered" line and its icon. An absent key, "X"
  // and a lower-case "false" all count as premium, so the comparison must stay case-sensitive and
  // a missing value must not be taken as a refusal.
  const struct {
    const char* name;
    std::optional<QString> stored;
    QString line;
    char32_t icon;
  } cases[] = {
      {"absent", std::nullopt, " You are now premium", 0xe838},
      {"X from the splash", "X", " You are now premium", 0xe838},
      {"FALSE", "FALSE", "you are not registered yet!", 0xe83a},
      {"false in lower case", "false", " You are now premium", 0xe838},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The login comes before the preference is changed because it stores a value under the same
    // key; the other way round it would overwrite the value of the case.
    logInDemoUser();
    if (c.stored) prefs().setString("NEW_SUBSCRIBE_ENABLED", *c.stored);
    else prefs().remove("NEW_SUBSCRIBE_ENABLED");
    QPointer<ProfileState> s = openProfile();
    ASSERT_TRUE(s);
    EXPECT_EQ(titles(s), (QStringList{"My profile", "Edit profile", "Subscriptions", "Change password", "Log out"}));
    EXPECT_EQ(s->headerName(), "DEMO VIEWER");
    press(Qt::Key_Return);  // item 0
    s->flushBuild();
    // The rows are fetched again after the build because Return replaced the five menu items with
    // three information rows. The size is asserted since the lines below index up to 2.
    const auto rows = s->rows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0]->subtitle(), "Demo Viewer");
    EXPECT_EQ(rows[1]->title(), "E-mail user identifier (email)");
    EXPECT_EQ(rows[1]->subtitle(), "demo");
    EXPECT_EQ(rows[2]->subtitle(), c.line);
    EXPECT_EQ(rows[2]->icon(), c.icon);
    EXPECT_EQ(selectedRow(s), -1);
    // Keys change nothing over the rows; Back hides them and the screen stays.
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    s->flushBuild();
    EXPECT_TRUE(s->info);
    press(Qt::Key_Escape);
    s->flushBuild();
    EXPECT_FALSE(s->info);
    EXPECT_EQ(window->topName(), "Profile");
    // With the rows already hidden, a second Escape closes the page, which also brings the window
    // back to "Blank" for the next case.
    press(Qt::Key_Escape);
    EXPECT_EQ(window->topName(), "Blank");
  }
}

TEST_F(ProfileTest, KeysMoveTheSelectionWithinTheFiveItems) {
  logInDemoUser();
  QPointer<ProfileState> s = openProfile();
  ASSERT_TRUE(s);
  // Up on item 0 has to stay there and not wrap to the last item.
  press(Qt::Key_Up);
  s->flushBuild();
  EXPECT_EQ(selectedRow(s), 0);
  // Six presses from 0 run past the last index, 4. The two extra ones must be dropped; a wrap over
  // five items would end on 1. Left and Right then leave the row alone.
  for (int i = 0; i < 6; ++i) press(Qt::Key_Down);
  press(Qt::Key_Left);
  press(Qt::Key_Right);
  s->flushBuild();
  EXPECT_EQ(selectedRow(s), 4);
  EXPECT_EQ(console.indexOf("Focus Node 0 20") >= 0, true);
  // Emptied so that the "Focus Node" lines of the arrow keys above are not mistaken for one
  // written by the A key.
  console.clear();
  press(Qt::Key_A);
  EXPECT_FALSE(console.contains("Focus Node"));
}

// The header: the avatar's picture 50 px square, the name's text on its bottom line.
TEST_F(ProfileTest, TheAvatarIsFiftyPixelsWithTheNameOnItsBottomLine) {
  logInDemoUser();
  QPointer<ProfileState> s = openProfile();
  ASSERT_TRUE(s);
  s->flushBuild();
  const QRect picture = s->avatarPicture();
  EXPECT_EQ(picture.size(), QSize(50, 50));
  EXPECT_EQ(s->nameText().bottom(), picture.bottom());
  // QRect::right() is the last column inside the picture, so a strictly greater left edge means
  // that the text and the picture share no column.
  EXPECT_GT(s->nameText().left(), picture.right());
}

TEST_F(ProfileTest, TheNewNameShowsWhenEditCloses) {
  logInDemoUser();
  QPointer<ProfileState> s = openProfile();
  ASSERT_TRUE(s);
  // One Down reaches index 1, "Edit profile", and Return opens it. The cast below proves that the
  // edit page is on top before its field is used.
  press(Qt::Key_Down);
  press(Qt::Key_Return);
  auto* edit = qobject_cast<EditState*>(window->nav->topState());
  ASSERT_NE(edit, nullptr);
  type(edit->nameField(), QStringLiteral("Zoe Quinn"));
  enterIn(edit->nameField());
  press(Qt::Key_Return);
  // The edit page closes some time after the key press, hence the wait. The state is still the one
  // opened at the start, so the header has to take over the new name without the page being
  // reopened, and show it in capitals.
  ASSERT_TRUE(testenv::waitUntil([&] { return window->topName() == "Profile"; }));
  s->flushBuild();
  EXPECT_EQ(s->headerName(), "ZOE QUINN");
}

TEST_F(ProfileTest, LogOutRemovesTheElevenKeysAndKeepsTheSubscriptionSwitch) {
  logInDemoUser();
  // Written by hand so that the loop over userKeys() has something to find removed for these two
  // keys as well; an absent key would pass without proving anything.
  prefs().setString("DATE_USER", "2020");
  prefs().setString("GENDER_USER", "f");
  QPointer<ProfileState> s = openProfile();
  ASSERT_TRUE(s);
  for (int i = 0; i < 4; ++i) press(Qt::Key_Down);
  press(Qt::Key_Return);
  press(Qt::Key_Return);  // a second press while the first log-out runs
  ASSERT_TRUE(testenv::waitUntil([&] { return window->topName() == "Blank"; }));
  EXPECT_EQ(toastText(), "You have logout in successfully !");
  EXPECT_EQ(toastColour(), vireo::Toast::green());
  for (const QString& key : account::userKeys()) EXPECT_FALSE(prefs().containsKey(key)) << key.toStdString();
  EXPECT_TRUE(secure().isEmpty());
  // The switch must stay out of userKeys(): the loop above wants every key of that list gone,
  // while this one has to survive the log-out.
  EXPECT_EQ(prefs().getString("NEW_SUBSCRIBE_ENABLED"), "TRUE");
}

TEST_F(ProfileTest, AFailedSecureDeleteLeavesEveryKeyAndKeepsTheProfileOpen) {
  // The two secure keys fail in turn, so the rule is checked for a failure of either delete.
  for (const char* failing : {"TOKEN_USER", "SALT_USER"}) {
    SCOPED_TRACE(failing);
    logInDemoUser();
    // Drops the failure set in the pass before. Without this, TOKEN_USER would still fail in the
    // second pass and hide what a failing SALT_USER does by itself.
    vireo::SecureStore::instance().clearFailures();
    vireo::SecureStore::instance().failFor(vireo::SecureStore::Operation::Remove, failing);
    QPointer<ProfileState> s = openProfile();
    ASSERT_TRUE(s);
    for (int i = 0; i < 4; ++i) press(Qt::Key_Down);
    tap(s->rows()[4]);
    ASSERT_TRUE(testenv::waitUntil([&] { return !s->loggingOut(); }));
    EXPECT_EQ(window->topName(), "Profile");
    EXPECT_EQ(toastText(), kCancelled);
    EXPECT_EQ(toastColour(), vireo::Toast::red());
    for (const QString& key : account::userKeys()) {
      // Skips the keys kept in the secure store and the two that this test does not write. All the
      // other preferences must still be there, which holds as long as the secure deletes succeed
      // before the first preference is removed.
      if (!account::isSecureKey(key) && key != "DATE_USER" && key != "GENDER_USER") {
        EXPECT_TRUE(prefs().containsKey(key)) << key.toStdString();
      }
    }
    EXPECT_TRUE(secure().contains(failing));
    window->nav->pop();
  }
}

TEST_F(ProfileTest, NobodyLoggedInShowsOnlyTheBackground) {
  QPointer<ProfileState> s = openProfile();
  ASSERT_TRUE(s);
  // Without a login the panel stays hidden, yet the key listener still has the focus, so Escape
  // can close the page.
  EXPECT_FALSE(s->panel()->isVisible());
  press(Qt::Key_Escape);
  EXPECT_EQ(window->topName(), "Blank");
}

// Adds nothing to AccountTest; GoogleTest takes the suite's name from the fixture class, so these
// tests get a suite of their own.
class SubscriptionsTest : public AccountTest {};

TEST_F(SubscriptionsTest, ListsTheUsersSubscriptionsAndStopsAtTheLastRow) {
  logInDemoUser();
  QPointer<SubscriptionsState> s = open<Subscriptions, SubscriptionsState>();
  ASSERT_TRUE(s);
  ASSERT_TRUE(testenv::waitUntil([&] { return s->data; }));
  s->flushBuild();
  const auto reqs = server->requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].path, server->contentPath("/subscription/user/"));
  // The whole form is compared, so a missing field fails the test and so does an extra one.
  EXPECT_EQ(reqs[0].form, (std::map<std::string, std::string>{{"id", "1"}, {"key", kDemoToken.toStdString()}}));
  ASSERT_TRUE(s->list()->isVisible());
  EXPECT_EQ(s->list()->itemCount(), 2);
  auto* first = qobject_cast<SubscriptionItemWidget*>(s->list()->itemWidget(0));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->texts(), (QStringList{"99.00 EUR", "Premium — yearly", "2024-01-05", "2025-01-05", "Active"}));
  EXPECT_TRUE(first->selected());
  for (int i = 0; i < 4; ++i) press(Qt::Key_Down);
  s->flushBuild();
  EXPECT_EQ(s->cursor, 1) << "the cursor stops at the last row";
  EXPECT_TRUE(qobject_cast<SubscriptionItemWidget*>(s->list()->itemWidget(1))->selected());
  // Checked before the lines below look inside the request; the last one has to aim at index 1,
  // the row where the cursor stopped.
  ASSERT_TRUE(s->scrollController->lastRequest());
  EXPECT_EQ(s->scrollController->lastRequest()->alignment, 0.43);
  EXPECT_EQ(s->scrollController->lastRequest()->index, 1);
}

TEST_F(SubscriptionsTest, EightRowsAreAllReachable) {
  logInDemoUser();
  QJsonArray eight;
  for (int i = 0; i < 8; ++i)
    eight.append(QJsonObject{{"id", i}, {"price", QString::number(i)}, {"pack", "<b>P</b>"}});
  server->setContent("/subscription/user/", 200, json(eight));
  QPointer<SubscriptionsState> s = open<Subscriptions, SubscriptionsState>();
  ASSERT_TRUE(s);
  ASSERT_TRUE(testenv::waitUntil([&] { return s->data; }));
  for (int i = 0; i < 10; ++i) press(Qt::Key_Down);
  EXPECT_EQ(s->cursor, 7);
  // Ten Downs use seven steps to get from 0 to 7. One Up giving 6 shows that the three surplus
  // presses were not counted beyond the end.
  press(Qt::Key_Up);
  EXPECT_EQ(s->cursor, 6);
}

// Rows that all fit: the cursor on the last one leaves the first in view.
TEST_F(SubscriptionsTest, AListThatFitsStaysWholeAsTheCursorReachesItsEnd) {
  logInDemoUser();
  QJsonArray rows;
  for (int i = 0; i < 6; ++i) rows.append(QJsonObject{{"id", i}, {"price", QString::number(i)}, {"pack", "P"}});
  server->setContent("/subscription/user/", 200, json(rows));
  QPointer<SubscriptionsState> s = open<Subscriptions, SubscriptionsState>();
  ASSERT_TRUE(s);
  ASSERT_TRUE(testenv::waitUntil([&] { return s->data; }));
  s->flushBuild();
  vireo::ItemList* list = s->list();
  // These two lines make sure the case means something: the rows fit in the view, and yet the
  // plain alignment of row 5 asks for an offset above 0. Only a limit on the scroll range can then
  // keep the offset at 0.
  ASSERT_LE(list->contentExtent(), list->viewExtent());
  ASSERT_GT(list->offsetForItem(5, 0.43), 0.0) << "the last row would be brought up";
  for (int i = 0; i < 5; ++i) press(Qt::Key_Down);
  ASSERT_EQ(s->cursor, 5);
  // The offset is read after the movement has ended; read earlier, it could still be 0 just
  // because the scroll had not got going.
  ASSERT_TRUE(testenv::waitUntil([&] { return !list->isScrolling(); }));
  EXPECT_DOUBLE_EQ(list->offset(), 0.0);
}

// A cursor move repaints the two rows it changes, not every row in view.
TEST_F(SubscriptionsTest, ACursorMoveRepaintsOnlyTheRowsItChanges) {
  logInDemoUser();
  QJsonArray rows;
  for (int i = 0; i < 4; ++i) rows.append(QJsonObject{{"id", i}, {"price", QString::number(i)}, {"pack", "P"}});
  server->setContent("/subscription/user/", 200, json(rows));
  QPointer<SubscriptionsState> s = open<Subscriptions, SubscriptionsState>();
  ASSERT_TRUE(s);
  ASSERT_TRUE(testenv::waitUntil([&] { return s->data; }));
  s->flushBuild();
  // Quiet means that the window has stopped painting and the list has stopped scrolling. It is
  // needed before the watch starts, to keep the opening paints out, and again after the key, to
  // let late repaints in.
  auto quiet = [&] { return testenv::waitForQuiet(s->window(), [&] { return !s->list()->isScrolling(); }); };
  ASSERT_TRUE(quiet());
  testenv::PaintWatch watch(s->window());
  press(Qt::Key_Down);
  ASSERT_EQ(s->cursor, 1);
  ASSERT_TRUE(quiet());
  EXPECT_TRUE(watch.paintedInside(s->list()->itemWidget(0)));
  EXPECT_TRUE(watch.paintedInside(s->list()->itemWidget(1)));
  // Row 0 loses the highlight and row 1 gains it. Rows 2 and 3 look the same before and after, so
  // a paint there means that the whole list was redrawn.
  for (int i : {2, 3}) EXPECT_FALSE(watch.paintedInside(s->list()->itemWidget(i))) << "row " << i;
}

TEST_F(SubscriptionsTest, EmptyAndFailedAnswersShowTheirPanels) {
  // An empty list is a valid answer and sets data. A status of 500, or a 200 whose body is an
  // object and not a list, sets error, and both show the same text.
  const struct {
    const char* name;
    int status;
    std::string body;
    const char* title;
    const char* line;
  } cases[] = {
      {"empty", 200, "[]", "Empty list!!", "There are no content yet here ..."},
      {"status 500", 500, "{}", "Something wrong !", "Please check your internet connexion and try again  !"},
      {"not a list", 200, "{\"a\":1}", "Something wrong !", "Please check your internet connexion and try again  !"},
  };
  logInDemoUser();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server->setContent("/subscription/user/", c.status, c.body);
    QPointer<SubscriptionsState> s = open<Subscriptions, SubscriptionsState>();
    ASSERT_TRUE(s);
    press(Qt::Key_Down);  // before the answer: the cursor only
    // Either flag ends the wait, and the one that is set then picks the panel to check.
    ASSERT_TRUE(testenv::waitUntil([&] { return s->data || s->error; }));
    s->flushBuild();
    QWidget* panel = s->data ? s->emptyPanel() : s->errorPanel();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(s->list()->isVisible());
    EXPECT_EQ(panel->findChild<QLabel*>("panelTitle")->text(), c.title);
    EXPECT_EQ(panel->findChild<QLabel*>("panelLine")->text(), c.line);
    EXPECT_EQ(panel->findChildren<QAbstractButton*>().size(), 0) << "no button";
    window->nav->pop();
  }
}

}  // namespace
