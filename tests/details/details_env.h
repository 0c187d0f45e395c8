/*
 * Free builders make model objects with a few fields filled in and leave the others at their
 * defaults. The fixture turns such objects into JSON answers on its local server, so a test states
 * its data once and the page reads it back over HTTP. SetUp points the preferences at that server
 * before the window exists, and TearDown takes things apart starting from the window. A test
 * therefore sets its answers first, pushes a screen, then presses keys and checks the state, the
 * browser or the console.
 */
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
#include <QNetworkReply>

#include <vireo/detail/video_engine.h>
#include <vireo/http.h>
#include <vireo/navigator.h>
#include <vireo/platform.h>
#include <vireo/preferences.h>
#include <vireo/print.h>
#include <vireo/screen.h>

#include "browser_spy.h"
#include "config/config.h"
#include "model/actor.h"
#include "model/poster.h"
#include "model/season.h"
#include <vireo/video.h>
#include <QTest>
#include "blank_window.h"
#include "test_env.h"

// Sits in the global namespace beside QString, because gtest finds PrintTo by argument-dependent
// lookup; inside details it would not be found.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace details {

using testenv::Blank;
using Window = testenv::BlankWindow;

// Each source gets id 1, so tests have to tell sources apart by type or url.
inline Source source(const QString& type, const QString& url) {
  Source s;
  s.id = 1;
  s.type = type;
  s.url = url;
  return s;
}

inline Poster poster(qint64 id, const QString& title, const QString& type = QStringLiteral("movie"),
                     QList<Source> sources = {}) {
  Poster p;
  p.id = id;
  p.title = title;
  p.type = type;
  p.sources = std::move(sources);
  return p;
}

// The role is fixed and image stays unset, which setCast sends as an empty string.
inline Actor actor(qint64 id, const QString& name) {
  Actor a;
  a.id = id;
  a.name = name;
  a.role = QStringLiteral("Lead");
  return a;
}

inline Episode episode(qint64 id, const QString& title, QList<Source> sources) {
  Episode e;
  e.id = id;
  e.title = title;
  e.sources = std::move(sources);
  return e;
}

inline Season season(qint64 id, const QString& title, QList<Episode> episodes) {
  Season s;
  s.id = id;
  s.title = title;
  s.episodes = std::move(episodes);
  return s;
}

// An unset type becomes an empty string instead of being skipped, so positions match the input:
// types "mp4" and unset give {"mp4", ""}.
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
    testenv::useLocalWebAddresses();
    vireo::Plugins::registerBuiltin("url_launcher");
    // Qt keeps a plain pointer to the spy and calls its "open" slot by name, so TearDown must
    // unset both schemes before the fixture is destroyed.
    for (const char* scheme : {"http", "https"}) QDesktopServices::setUrlHandler(scheme, &browser, "open");
    fixture::Options o;
    o.https = false;
    o.accessToken = config::accessToken().toStdString();
    o.clientId = config::clientId().toStdString();
    server = std::make_unique<fixture::Server>(o);
    // A failed start leaves SetUp here with window still null; gtest then skips the test body but
    // still runs TearDown, which copes with that.
    ASSERT_TRUE(server->start());
    vireo::Preferences::instance().setString("api_url", QString::fromStdString(server->httpBase()));
    // Players opened here make no sound and need no sound device.
    vireo::detail::setExtraOption(QStringLiteral("ao"), QStringLiteral("null"));
    window = std::make_unique<Window>();
  }
  void TearDown() override {
    // The window goes first so that its pages stop, while the server stays up to answer requests
    // still running. The wait lasts at most 5000 ms and its result is ignored.
    window.reset();
    // Requests of closed pages (a player's probe) end before the next test or the exit.
    testenv::waitUntil([] { return vireo::Http::client()->findChildren<QNetworkReply*>().isEmpty(); }, 5000);
    for (const char* scheme : {"http", "https"}) QDesktopServices::unsetUrlHandler(scheme);
    testenv::clearWebAddresses();
    server.reset();
  }

  static std::string json(const QJsonArray& a) { return QJsonDocument(a).toJson(QJsonDocument::Compact).toStdString(); }

  // The answers a detail page asks for: the cast and the related titles of poster `id`,
  // its seasons, and an actor's titles.
  void setCast(qint64 id, const QList<Actor>& cast) {
    // setCast(7, {actor(3, "Ann")}) makes /role/by/poster/7/ answer with one object: id 3, name
    // "Ann", role "Lead" and an empty image. An unset id is sent as 0.
    QJsonArray a;
    for (const Actor& x : cast)
      a.append(QJsonObject{{"id", x.id.value_or(0)}, {"name", x.name.value_or("")}, {"role", x.role.value_or("")},
                           {"image", x.image.value_or("")}});
    server->setContent("/role/by/poster/" + std::to_string(id) + "/", 200, json(a));
  }
  // The ids text goes into the path unchanged, so it must match what the page requests, separators
  // and order included: "4,9" serves /movie/random/4,9/.
  void setRelated(const QString& ids, const QList<Poster>& posters) {
    QJsonArray a;
    for (const Poster& p : posters) a.append(p.toJson());
    server->setContent("/movie/random/" + ids.toStdString() + "/", 200, json(a));
  }
  void setSeasons(qint64 id, const QList<Season>& seasons) {
    QJsonArray a;
    for (const Season& x : seasons) a.append(x.toJson());
    server->setContent("/season/by/serie/" + std::to_string(id) + "/", 200, json(a));
  }
  void setFilmography(qint64 actorId, const QList<Poster>& posters) {
    QJsonArray a;
    for (const Poster& p : posters) a.append(p.toJson());
    server->setContent("/movie/by/actor/" + std::to_string(actorId) + "/", 200, json(a));
  }
  // A request path of the content service, as the server sees it.
  std::string content(const std::string& endpoint) const { return server->contentPath(endpoint); }

  void press(int key, bool repeat = false) { testenv::pressKey(&window->view, key, {}, repeat); }
  vireo::State* top() const { return window->nav->topState(); }
  // S must be the state class of the pushed screen, since the cast yields null for another type
  // and the result is used at once. The navigator keeps the state; the caller only borrows the
  // pointer.
  template <class S>
  S* push(std::shared_ptr<const vireo::Screen> screen) {
    window->nav->push(std::move(screen));
    auto* s = qobject_cast<S*>(window->nav->topState());
    s->flushBuild();
    return s;
  }
  // Counts entries equal to the whole line, not substrings, and returns int so that it compares
  // with plain literals without sign or width warnings.
  static int count(const QStringList& lines, const QString& line) { return static_cast<int>(lines.count(line)); }

  // Members are destroyed in reverse order, so the spy outlives the server and the window.
  BrowserSpy browser;
  vireo::PrintCapture console;
  std::unique_ptr<fixture::Server> server;
  std::unique_ptr<Window> window;
};

}  // namespace details
