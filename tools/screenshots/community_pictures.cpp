/*
 * Walks one navigator through the settings, contact and privacy pages, then the comment and review
 * pages, saving a picture at each stop. A page is pushed or opened from the one before it, then
 * looked up with a cast of nav.topState(), and its block is skipped when the cast gives null. The
 * order matters: contact and privacy open from the settings page still below them, the user's id,
 * login flag and token are stored before the comment pages, and the comment list is pictured again
 * after one is sent. The waits ignore their result, so a slow page still gets its picture.
 */
#include "community_pictures.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <vireo/navigator.h>
#include <vireo/preferences.h>
#include <vireo/secure_store.h>
#include <vireo/timers.h>
#include <vireo/text_field.h>

#include "community/comment_add.h"
#include "community/comments.h"
#include "settings/contact.h"
#include "community/review_add.h"
#include "community/reviews.h"
#include "settings/privacy.h"
#include "settings/settings.h"

namespace pictures {

namespace {

// A key where a user's key goes: the focused widget, else the navigator.
void keyTo(vireo::Navigator& nav, Qt::Key key) {
  QWidget* target = QApplication::focusWidget();
  if (!target) target = &nav;
  // Return carries a carriage return as its text, as a real key press does; the arrow keys carry
  // none.
  const QString text = key == Qt::Key_Return ? QStringLiteral("\r") : QString();
  QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(target, &down);
  QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(target, &up);
  // Asked again after the key, because the key may have opened or closed a page.
  if (nav.topState()) nav.topState()->flushBuild();
}

// Typing as a keyboard does, accents included.
void typeText(QWidget* editor, const QString& text) {
  // Each character travels as the event's text with key code 0, so letters without a key of their
  // own, such as è, arrive as they are.
  for (QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QCoreApplication::sendEvent(editor, &press);
  }
}

}  // namespace

void communityPictures(vireo::Navigator& nav, fixture::Server& server, const Tools& tools) {
  qputenv("LUMORA_WEBSITE_BASE", QByteArray::fromStdString(server.httpsBase()) + "/api/");

  nav.push(vireo::make<Settings>());
  if (auto* s = qobject_cast<SettingsState*>(nav.topState())) {
    tools.waitFor([&] { return s->focusNode->hasFocus(); }, 5000);
    keyTo(nav, Qt::Key_Down);
    keyTo(nav, Qt::Key_Right);
    keyTo(nav, Qt::Key_Right);
    tools.save(QStringLiteral("settings.png"));
    // The row is set directly instead of with keys, so the picture does not depend on where the
    // arrows above left the focus.
    s->setState([&] { s->focusedRow = 4; });
    tools.save(QStringLiteral("settings_contact_row.png"));
    s->_goToContactUs();
  }
  if (auto* c = qobject_cast<ContactState*>(nav.topState())) {
    QTest::keyClicks(c->emailField()->editor(), QStringLiteral("me@example"));
    QTest::keyClick(c->emailField()->editor(), Qt::Key_Return);
    QTest::keyClicks(c->nameField()->editor(), QStringLiteral("Al"));
    QTest::keyClick(c->nameField()->editor(), Qt::Key_Return);
    QTest::keyClicks(c->messageField()->editor(), QStringLiteral("The player stops after ten minutes."));
    QTest::keyClick(c->messageField()->editor(), Qt::Key_Return);
    c->_goToValidate();
    tools.save(QStringLiteral("contact.png"));
    nav.pop();
  }
  if (auto* s = qobject_cast<SettingsState*>(nav.topState())) {
    s->setState([&] { s->focusedRow = 3; });
    s->_goToPrivacyPolicy();
  }
  if (auto* p = qobject_cast<PrivacyState*>(nav.topState())) {
    tools.waitFor([&] { return p->loaded; }, 10000);
    tools.save(QStringLiteral("privacy.png"));
    nav.pop();
  }
  nav.pop();

  // The demo user, as the log-in leaves it.
  vireo::SecureStore::instance().useMemoryBackend();
  auto& prefs = vireo::Preferences::instance();
  prefs.setInt(QStringLiteral("ID_USER"), 1);
  prefs.setBool(QStringLiteral("LOGGED_USER"), true);
  bool stored = false;
  // The coroutine reaches stored through this lambda's captures, so store has to outlive the
  // write; the wait below runs the event loop until the flag is set.
  auto store = [&]() -> QCoro::Task<void> {
    co_await vireo::SecureStore::instance().write(QStringLiteral("TOKEN_USER"),
                                                  QStringLiteral("d3m0t0k3n5f1xtur3a8c4e6b2d0f9a7e"));
    stored = true;
  };
  auto task = store();
  tools.waitFor([&] { return stored; }, 5000);

  const QString cover = QString::fromStdString(server.httpsBase()) + "/images/covers/1.jpg";
  nav.push(vireo::make<Comments>(1, true, QStringLiteral("The Lantern Keeper"), cover, QStringLiteral("movie")));
  if (auto* c = qobject_cast<CommentsState*>(nav.topState())) {
    // A failed load ends the wait too, so the error state is pictured without waiting out the 10
    // seconds.
    tools.waitFor([&] { return c->loaded || c->tryAgain; }, 10000);
    keyTo(nav, Qt::Key_Down);
    tools.save(QStringLiteral("comments.png"));
    keyTo(nav, Qt::Key_Left);
    tools.save(QStringLiteral("comments_add_focused.png"));
    keyTo(nav, Qt::Key_Return);
  }
  if (auto* a = qobject_cast<CommentAddState*>(nav.topState())) {
    tools.waitFor([&] { return a->focusNode->hasFocus(); }, 5000);
    typeText(a->textController()->editor(), QStringLiteral("Très belle lumière, <b>bravo</b> !"));
    QTest::keyClick(a->textController()->editor(), Qt::Key_Return);
    tools.save(QStringLiteral("comment_add.png"));
    keyTo(nav, Qt::Key_Return);
    tools.waitFor([&] { return a->sent || a->tryAgain; }, 10000);
    tools.save(QStringLiteral("comment_add_sent.png"));
    nav.pop();
  }
  if (auto* c = qobject_cast<CommentsState*>(nav.topState())) {
    // Exactly three comments must be listed by now. If the demo comments change in number, this
    // waits its full 10 seconds and then saves the picture anyway.
    tools.waitFor([&] { return c->loaded && c->comments.size() == 3; }, 10000);
    tools.save(QStringLiteral("comments_after_add.png"));
  }
  nav.pop();

  nav.push(vireo::make<Reviews>(1, QStringLiteral("The Lantern Keeper"), cover, QStringLiteral("movie")));
  if (auto* r = qobject_cast<ReviewsState*>(nav.topState())) {
    tools.waitFor([&] { return r->loaded || r->tryAgain; }, 10000);
    tools.save(QStringLiteral("reviews.png"));
  }
  nav.pop();
  nav.push(vireo::make<ReviewAdd>(QStringLiteral("movie"), 1, cover));
  if (auto* a = qobject_cast<ReviewAddState*>(nav.topState())) {
    tools.waitFor([&] { return a->focusNode->hasFocus(); }, 5000);
    keyTo(nav, Qt::Key_Right);
    for (int i = 0; i < 3; ++i) keyTo(nav, Qt::Key_Return);
    keyTo(nav, Qt::Key_Down);
    QTest::keyClicks(a->textController()->editor(), QStringLiteral("Lovely light."));
    tools.save(QStringLiteral("review_add.png"));
    keyTo(nav, Qt::Key_Down);
    keyTo(nav, Qt::Key_Return);
    tools.waitFor([&] { return a->sent || a->tryAgain; }, 10000);
    tools.save(QStringLiteral("review_add_sent.png"));
  }
  nav.pop();
  // Pages shown after this no longer find the login flag; ID_USER and the token stay stored.
  prefs.remove(QStringLiteral("LOGGED_USER"));
}

}  // namespace pictures
