/*
 * Drives the account pages through the navigator and saves a picture of each state worth showing.
 * It runs as one sequence: a login that is refused, a login that goes through, then the profile,
 * edit, password and subscriptions pages opened on top of that session, and last the splash. Each
 * page is pushed, its state fetched from the top of the stack and cast, and its pictures are
 * skipped if another state is there.
 */
#include "account_pictures.h"

#include <QApplication>
#include <QTest>

#include <vireo/navigator.h>
#include <vireo/preferences.h>
#include <vireo/secure_store.h>
#include <vireo/text_field.h>

#include <vireo/timers.h>

#include "account/edit.h"
#include "account/splash.h"
#include "account/login.h"
#include "account/password.h"
#include "account/profile.h"
#include "account/subscriptions.h"

namespace pictures {

namespace {

// The field is not cleared first, so the keys act on whatever it already holds.
void typeInto(vireo::TextField* field, const QString& text) {
  field->editor()->setFocus(Qt::OtherFocusReason);
  QTest::keyClicks(field->editor(), text);
}

void tapOn(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

}  // namespace

void accountPictures(vireo::Navigator& nav, fixture::Server&, const Tools& tools) {
  // The pictures use the memory store: nothing reaches this machine's keyring.
  vireo::SecureStore::instance().useMemoryBackend();
  auto& prefs = vireo::Preferences::instance();
  // A flag left by an earlier run would end the wait after the second login at once, before the
  // form had answered.
  prefs.remove(QStringLiteral("LOGGED_USER"));

  nav.push(vireo::make<Login>());
  if (auto* login = qobject_cast<LoginState*>(nav.topState())) {
    tools.save(QStringLiteral("account_login.png"));
    typeInto(login->codeField(), QStringLiteral("000000"));
    tapOn(login->button());
    QPointer<LoginState> s(login);
    // The page may close itself while the answer is awaited, so the guarded pointer is tested
    // before busy is read.
    tools.waitFor([&] { return !s || !s->busy; }, 10000);
    if (s) tools.save(QStringLiteral("account_login_refused.png"));
  }
  nav.pop();

  // The demo user, logged in by the form itself.
  nav.push(vireo::make<Login>());
  if (auto* login = qobject_cast<LoginState*>(nav.topState())) {
    typeInto(login->codeField(), QStringLiteral("246810"));
    tapOn(login->button());
    // Asks the preferences, not the page, which may be gone by then; a missing flag counts as not
    // logged in.
    tools.waitFor([&] { return prefs.getBool(QStringLiteral("LOGGED_USER")).value_or(false); }, 10000);
  }
  tools.waitFor([&] { return !qobject_cast<LoginState*>(nav.topState()); }, 5000);
  nav.push(vireo::make<Profile>());
  if (auto* profile = qobject_cast<ProfileState*>(nav.topState())) {
    profile->selected = 4;
    profile->setState();
    tools.save(QStringLiteral("account_profile_menu.png"));
    profile->selected = 0;
    profile->_showInfos();
    tools.save(QStringLiteral("account_profile_info.png"));
    profile->onWillPop();
  }
  nav.push(vireo::make<Edit>());
  if (auto* edit = qobject_cast<EditState*>(nav.topState())) {
    typeInto(edit->nameField(), QStringLiteral("Al"));
    edit->focusPosition = 1;
    edit->_goToValidate();
    tools.save(QStringLiteral("account_edit.png"));
  }
  nav.pop();
  nav.push(vireo::make<Password>());
  if (auto* pw = qobject_cast<PasswordState*>(nav.topState())) {
    typeInto(pw->oldField(), QStringLiteral("246810"));
    typeInto(pw->newField(), QStringLiteral("Secret1"));
    // Differs from the new password only in the case of its first letter, so the form is validated
    // with two texts that do not match.
    typeInto(pw->confirmationField(), QStringLiteral("secret1"));
    pw->focusPosition = 1;
    pw->_goToValidate();
    tools.save(QStringLiteral("account_password.png"));
  }
  nav.pop();
  nav.push(vireo::make<Subscriptions>());
  if (auto* subs = qobject_cast<SubscriptionsState*>(nav.topState())) {
    tools.waitFor([&] { return subs->data || subs->error; }, 10000);
    tools.save(QStringLiteral("account_subscriptions.png"));
  }
  nav.pop();
  // Four pages were pushed since the login and three are popped by now; this one takes the profile
  // page away.
  nav.pop();

  // The splash on a clock moved by hand: the seven stripes, then the logo on white.
  {
    // Made before the splash is pushed and destroyed after it is popped, so the page lives wholly
    // under this clock. The steps add up: 1200 ms, then 600 more for the picture at 1800.
    vireo::FakeClock clock;
    nav.push(vireo::make<Splash>());
    clock.advance(1200);
    tools.save(QStringLiteral("account_splash_1200ms.png"));
    clock.advance(600);
    tools.save(QStringLiteral("account_splash_1800ms.png"));
    nav.pop();
  }
}

}  // namespace pictures
