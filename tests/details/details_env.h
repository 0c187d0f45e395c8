#pragma once
// What the detail page tests share: a shown navigator over a blank home, a fresh preferences
// store, a fixture content server and a browser stand-in that records the links it gets.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVBoxLayout>
#include <memory>

#include <fixture_server.h>
#include <vireo/navigator.h>
#include <vireo/platform.h>
#include <vireo/preferences.h>
#include <vireo/print.h>
#include <vireo/screen.h>

#include "browser_spy.h"
#include "config/config.h"
#include "model/poster.h"
#include "test_env.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace details {

class Blank : public vireo::Screen {
 public:
  vireo::State* createState() const override { return new vireo::State(); }
  QString typeName() const override { return QStringLiteral("Blank"); }
};

struct Window {
  QWidget view;
  vireo::Navigator* nav;
  explicit Window(QSize size = {1280, 720}) {
    view.resize(size);
    auto* layout = new QVBoxLayout(&view);
    layout->setContentsMargins(0, 0, 0, 0);
    nav = new vireo::Navigator(&view);
    layout->addWidget(nav);
    view.show();
    nav->setHome(std::make_shared<Blank>());
  }
  QString topName() const { return nav->topRoute() ? nav->topRoute()->screen->typeName() : QString(); }
};

inline Source source(const QString& type, const QString& url) {
  Source s;
  s.id = 1;
  s.type = type;
  s.url = url;
  return s;
}

inline QStringList typesOf(const QList<Source>& list) {
  QStringList out;
  for (const Source& s : list) out.append(s.type.value_or(QString()));
  return out;
}

class DetailsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vireo::Preferences::openForTesting(testenv::scratchDir() + QStringLiteral("/prefs.json"));
    if (qEnvironmentVariableIsSet("LUMORA_SOURCE_DIR")) vireo::Assets::setRoot(qEnvironmentVariable("LUMORA_SOURCE_DIR"));
    vireo::Navigator::setAnimationsEnabled(false);
    vireo::Plugins::registerBuiltin("url_launcher");
    for (const char* scheme : {"http", "https"}) QDesktopServices::setUrlHandler(scheme, &browser, "open");
    fixture::Options o;
    o.https = false;
    o.accessToken = config::accessToken().toStdString();
    o.clientId = config::clientId().toStdString();
    server = std::make_unique<fixture::Server>(o);
    ASSERT_TRUE(server->start());
    vireo::Preferences::instance().setString("api_url", QString::fromStdString(server->httpBase()));
    window = std::make_unique<Window>();
  }
  void TearDown() override {
    window.reset();
    testenv::waitUntil([] { return true; }, 50);
    for (const char* scheme : {"http", "https"}) QDesktopServices::unsetUrlHandler(scheme);
    server.reset();
  }

  static std::string json(const QJsonArray& a) { return QJsonDocument(a).toJson(QJsonDocument::Compact).toStdString(); }

  BrowserSpy browser;
  vireo::PrintCapture console;
  std::unique_ptr<fixture::Server> server;
  std::unique_ptr<Window> window;
};

}  // namespace details
