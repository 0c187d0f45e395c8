#include "community_pictures.h"

#include <QApplication>
#include <QTest>

#include <vireo/navigator.h>
#include <vireo/text_field.h>

#include "ui/pages/contact.h"
#include "ui/pages/privacy.h"
#include "ui/setting/settings.h"

namespace pictures {

namespace {

void keyTo(vireo::Navigator& nav, Qt::Key key) {
  QWidget* target = QApplication::focusWidget();
  QTest::keyClick(target ? target : &nav, key);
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
}

}  // namespace pictures
