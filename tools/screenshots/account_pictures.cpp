#include "account_pictures.h"

#include <QApplication>
#include <QTest>

#include <vireo/navigator.h>
#include <vireo/preferences.h>
#include <vireo/secure_store.h>
#include <vireo/text_field.h>

#include "ui/auth/login.h"

namespace pictures {

namespace {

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
  prefs.remove(QStringLiteral("LOGGED_USER"));

  nav.push(vireo::make<Login>());
  if (auto* login = qobject_cast<LoginState*>(nav.topState())) {
    tools.save(QStringLiteral("account_login.png"));
    typeInto(login->codeField(), QStringLiteral("000000"));
    tapOn(login->button());
    QPointer<LoginState> s(login);
    tools.waitFor([&] { return !s || !s->busy; }, 10000);
    if (s) tools.save(QStringLiteral("account_login_refused.png"));
  }
  nav.pop();
}

}  // namespace pictures
