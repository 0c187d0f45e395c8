#pragma once
// The application as a user meets it, for screen tests: the real shell (navigator, named
// routes, route observer) in a shown window, a fresh preferences store, and the service
// directory played by the fixture server over HTTPS with the test CA trusted.
#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QWidget>

#include <fixture_server.h>
#include <vireo/app.h>
#include <vireo/frames.h>
#include <vireo/http.h>
#include <vireo/navigator.h>
#include <vireo/platform.h>
#include <vireo/preferences.h>
#include <vireo/print.h>

#include "main.h"
#include "test_env.h"

namespace screens {

inline fixture::Options directoryOptions() {
  const fixture::TestCerts& certs = fixture::testCerts();
  fixture::Options o;
  o.certFile = certs.certFile;
  o.keyFile = certs.keyFile;
  return o;
}

inline std::string json(const QJsonValue& v) {
  if (v.isArray()) return QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact).toStdString();
  return QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact).toStdString();
}

// A service record whose addresses all lie on the test's own server (the directory), so
// that whatever the launcher or a skin then loads stays on this machine.
inline QJsonObject service(const QString& name, const QString& color = QStringLiteral("#E50914")) {
  QString slug = name.toLower();
  slug.replace(QLatin1Char(' '), QLatin1Char('-'));
  const QString base = qEnvironmentVariable("LUMORA_DIRECTORY_URL");
  return QJsonObject{{QStringLiteral("name"), name},
                     {QStringLiteral("url"), base + QStringLiteral("/content/") + slug},
                     {QStringLiteral("logo"), base + QStringLiteral("/images/") + slug + QStringLiteral("-logo.png")},
                     {QStringLiteral("icon"), base + QStringLiteral("/images/") + slug + QStringLiteral("-icon.png")},
                     {QStringLiteral("primarycolor"), color}};
}

// Lets the next `n` frames (and what runs after them) happen.
inline bool nextFrames(int n = 2) {
  const int target = vireo::Frames::count() + n;
  vireo::Frames::schedule();
  return testenv::waitUntil([&] {
    vireo::Frames::schedule();
    return vireo::Frames::count() >= target;
  });
}

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(qEnvironmentVariable("LUMORA_SOURCE_DIR").isEmpty()) << "run through CTest";
    vireo::Preferences::openForTesting(testenv::scratchDir() + QStringLiteral("/prefs.json"));
    vireo::Assets::setRoot(qEnvironmentVariable("LUMORA_SOURCE_DIR"));
    vireo::Plugins::registerAll();
    vireo::Navigator::setAnimationsEnabled(false);
    MyHttpOverrides::install();
    ASSERT_TRUE(vireo::Http::trustExtraCa(QString::fromStdString(fixture::testCerts().caFile)));
    ASSERT_TRUE(server.start());
    testenv::setVariable("LUMORA_DIRECTORY_URL", QByteArray::fromStdString(server.httpsBase()));
    // A quiet directory: a current release, an allowed address, nothing to offer.
    server.setAnswer("/api/latest-update", 200, "{\"versionCode\":10,\"minSupport\":1}");
    server.setAnswer("/api/check-ip", 200, "{\"allowed\":true}");
    server.setAnswer("/api/services", 200, "[]");
    server.setAnswer("/api/advertisements", 200, "[]");
  }

  void TearDown() override { closeApp(); }

  // Starts the shell as the entry point does (its home page is the start screen).
  vireo::Navigator* startApp() {
    nav = vireo::runApp(MyApp::build());
    view = vireo::engineView();
    view->show();
    return nav;
  }

  void closeApp() {
    if (view) {
      delete view.data();
      vireo::setEngineView(nullptr);
    }
    testenv::waitUntil([] { return true; });
  }

  QString topType() const {
    return nav && nav->topRoute() ? nav->topRoute()->screen->typeName() : QString();
  }
  bool waitForTop(const QString& typeName, int ms = 15000) {
    return testenv::waitUntil([&] { return topType() == typeName; }, ms);
  }
  static bool nextFrames(int n = 2) { return screens::nextFrames(n); }
  // A key where a user's key goes: to whatever holds the focus.
  bool press(Qt::Key key) {
    QWidget* target = QApplication::focusWidget();
    if (!target && view) target = view->focusWidget();
    if (!target) return false;
    QTest::keyClick(target, key);
    return true;
  }
  // Index of the first request for `path` in the server's log, or -1.
  int requestIndex(const std::string& path) const {
    const auto reqs = server.requests();
    for (size_t i = 0; i < reqs.size(); ++i)
      if (reqs[i].path == path) return static_cast<int>(i);
    return -1;
  }
  std::string url(const std::string& path) const { return server.httpsBase() + path; }

  fixture::Server server{directoryOptions()};
  vireo::PrintCapture printed;
  vireo::Navigator* nav = nullptr;
  QPointer<QWidget> view;
};

}  // namespace screens
