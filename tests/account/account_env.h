#pragma once
// What the account screen tests share: a shown navigator over a blank home, a fresh
// preferences store, the secure store on its memory backend, and the demo catalogue's
// content server over HTTPS (and HTTP) on this machine.
#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include <fixture_server.h>
#include <vireo/http.h>
#include <vireo/navigator.h>
#include <vireo/platform.h>
#include <vireo/preferences.h>
#include <vireo/print.h>
#include <vireo/screen.h>
#include <vireo/secure_store.h>
#include <vireo/text_field.h>
#include <vireo/toast.h>

#include "api/api_rest.h"
#include "config/config.h"
#include "demo_fixture.h"
#include "blank_window.h"
#include "test_env.h"
#include "account/user_session.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace accounttest {

using testenv::Blank;
using Window = testenv::BlankWindow;

// The demo catalogue's first user, as its files hold them.
inline const QString kDemoCode = QStringLiteral("246810");
inline const QString kDemoToken = QStringLiteral("d3m0t0k3n5f1xtur3a8c4e6b2d0f9a7e");
inline const QString kDemoSalt = QStringLiteral("5a1t5f1xtur3b7c9");
inline const QString kDisabledCode = QStringLiteral("000000");

inline std::string json(const QJsonValue& v) {
  if (v.isArray()) return QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact).toStdString();
  return QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact).toStdString();
}

inline QJsonObject entry(const QString& name, const QJsonValue& value) {
  return QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("value"), value}};
}

class AccountTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(qEnvironmentVariable("LUMORA_SOURCE_DIR").isEmpty()) << "run through CTest";
    vireo::Preferences::openForTesting(testenv::scratchDir() + QStringLiteral("/prefs.json"));
    vireo::Assets::setRoot(qEnvironmentVariable("LUMORA_SOURCE_DIR"));
    vireo::Navigator::setAnimationsEnabled(false);
    testenv::useLocalWebAddresses();
    vireo::SecureStore::instance().useMemoryBackend();
    vireo::SecureStore::instance().clearFailures();
    apiRest::forgetPlainHttpWarning();
    ASSERT_TRUE(vireo::Http::trustExtraCa(QString::fromStdString(fixture::testCerts().caFile)));
    server = std::make_unique<fixture::Server>(testenv::demoFixtureOptions());
    ASSERT_TRUE(server->start());
    useBase(server->httpsBase());
    window = std::make_unique<Window>();
  }
  void TearDown() override {
    window.reset();
    testenv::clearWebAddresses();
    testenv::waitUntil([] { return true; }, 50);
    vireo::SecureStore::instance().clearFailures();
    // What the store held stays registered as a secret; short stand-ins such as "0" would
    // blank out the next test's lines.
    for (const QString& v : vireo::SecureStore::instance().memoryBackendValues()) vireo::removeSecret(v);
    for (const QString& v : writtenSecrets) vireo::removeSecret(v);
    server.reset();
  }

  void useBase(const std::string& base) {
    vireo::Preferences::instance().setString(QStringLiteral("api_url"), QString::fromStdString(base) + "/api/");
  }

  template <class Screen, class State>
  QPointer<State> open() {
    window->nav->push(std::make_shared<Screen>());
    auto* s = qobject_cast<State*>(window->nav->topState());
    EXPECT_NE(s, nullptr);
    if (s) s->flushBuild();
    testenv::waitUntil([] { return true; }, 30);
    return QPointer<State>(s);
  }

  // A key where a user's key goes: to whatever holds the focus.
  void press(int key, bool repeat = false) { testenv::pressKey(&window->view, key, {}, repeat); }
  // Types into a field as a keyboard would.
  static void type(vireo::TextField* field, const QString& text) {
    field->editor()->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(field->editor(), text);
  }
  static void enterIn(vireo::TextField* field) { QTest::keyClick(field->editor(), Qt::Key_Return); }
  static void tap(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

  int requests(const char* method, const std::string& endpoint) const {
    return server->countRequests(method, server->contentPath(endpoint));
  }
  QString toastText() const {
    vireo::Toast* t = vireo::Toast::current(&window->view);
    return t ? t->text() : QString();
  }
  QColor toastColour() const {
    vireo::Toast* t = vireo::Toast::current(&window->view);
    return t ? t->background() : QColor();
  }
  static vireo::Preferences& prefs() { return vireo::Preferences::instance(); }
  static QHash<QString, QString> secure() { return vireo::SecureStore::instance().memoryBackendValues(); }

  // A logged-in demo user as the log-in leaves it.
  void logInDemoUser(const QString& subscribed = QStringLiteral("TRUE")) {
    prefs().setInt(account::kIdUser, 1);
    prefs().setString(account::kNameUser, QStringLiteral("Demo Viewer"));
    prefs().setString(account::kTypeUser, QStringLiteral("email"));
    prefs().setString(account::kUsernameUser, QStringLiteral("demo"));
    prefs().setString(account::kImageUser, QString::fromStdString(server->httpsBase()) + "/images/users/1.jpg");
    prefs().setString(account::kEmailUser, QString());
    prefs().setString(account::kNewSubscribeEnabled, subscribed);
    prefs().setBool(account::kLoggedUser, true);
    ASSERT_EQ(testenv::run(vireo::SecureStore::instance().write(account::kTokenUser, kDemoToken)),
              std::optional<bool>(true));
    ASSERT_EQ(testenv::run(vireo::SecureStore::instance().write(account::kSaltUser, kDemoSalt)),
              std::optional<bool>(true));
  }

  // Nothing a user typed or a server sent as a secret reached the console, and no
  // account answer was printed whole.
  void expectConsoleClean(const QStringList& typed = {}) const {
    for (const QString& line : console.lines()) {
      for (const QString& secret : QStringList{kDemoToken, kDemoSalt, kDemoCode} + typed)
        EXPECT_FALSE(line.contains(secret)) << line.toStdString();
      for (const char* fragment : {"\"values\"", "\"token\"", "\"salt\"", "\"code\""})
        EXPECT_FALSE(line.contains(QLatin1String(fragment))) << line.toStdString();
    }
  }

  // Values a test wrote to the secure store that may be gone from it by the end.
  QStringList writtenSecrets{kDemoToken, kDemoSalt, QStringLiteral("0"), QStringLiteral("qupra")};
  vireo::PrintCapture console;
  std::unique_ptr<fixture::Server> server;
  std::unique_ptr<Window> window;
};

}  // namespace accounttest
