/*
 * Builders make JSON, body() turns it into text for the shared server, and a screen put up by
 * open() fetches it. press() then drives that screen, while top() hands back its state for
 * checking. The server, preferences and animation switches outlive a test, so SetUp clears or sets
 * them first, and TearDown closes the navigator before touching them. A test sets its answers
 * after SetUp, which wipes earlier ones, and before the open() that loads them.
 */
#pragma once
// What the classic screen tests share: a fixture content server on 127.0.0.1, a fresh
// preferences store pointing at it, a shown navigator of 1280 x 720, and small builders
// of answer bodies.
#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <memory>

#include <vireo/curves.h>
#include <vireo/focus.h>
#include <vireo/http.h>
#include <vireo/navigator.h>
#include <vireo/preferences.h>
#include <vireo/timers.h>

#include "demo_fixture.h"
#include "fixture_server.h"
#include "test_env.h"

// GoogleTest finds this by argument-dependent lookup, so it must stay in QString's namespace,
// outside classictest.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace classictest {

inline fixture::Server& server() {
  return testenv::sharedDemoServer();
}

inline QJsonObject source(int id) {
  return QJsonObject{{"id", id}, {"type", "mp4"}, {"title", "S"},
                     {"url", QStringLiteral("https://127.0.0.1:9/media/%1.mp4").arg(id)}};
}

// Texts and addresses derive from the id, so a check can tell which poster shows: poster(9) gives
// "Poster 9" and covers/9.jpg. With cover false the key is absent, not empty.
inline QJsonObject poster(int id, const char* type = "movie", bool cover = true) {
  QJsonObject o{{"id", id},
                {"title", QStringLiteral("Poster %1").arg(id)},
                {"type", type},
                {"description", QStringLiteral("About %1").arg(id)},
                {"rating", 3.5},
                {"imdb", 7.25},
                {"year", 2020},
                {"duration", "1h 30m"},
                {"classification", "PG"},
                {"image", QStringLiteral("https://127.0.0.1:9/img/posters/%1.jpg").arg(id)},
                {"genres", QJsonArray{QJsonObject{{"id", 1}, {"title", "Action"}}}},
                {"sources", QJsonArray{source(id)}}};
  if (cover) o["cover"] = QStringLiteral("https://127.0.0.1:9/img/covers/%1.jpg").arg(id);
  return o;
}

// The source id is offset: channel(7) carries source 907, while a poster's source reuses the
// poster's own id.
inline QJsonObject channel(int id) {
  return QJsonObject{{"id", id},
                     {"title", QStringLiteral("Channel %1").arg(id)},
                     {"description", "Live"},
                     {"rating", 4.0},
                     {"image", QStringLiteral("https://127.0.0.1:9/img/channels/%1.png").arg(id)},
                     {"sources", QJsonArray{source(900 + id)}},
                     {"categories", QJsonArray{QJsonObject{{"id", 1}, {"title", "News"}}}},
                     {"countries", QJsonArray{}}};
}

// Ids run on from the first: posters(41, 8) gives 41 to 48, and n = 0 gives an empty array.
inline QJsonArray posters(int from, int n, const char* type = "movie") {
  QJsonArray a;
  for (int i = 0; i < n; ++i) a.append(poster(from + i, type));
  return a;
}

// Anything that is neither array nor object comes out as {}.
inline std::string body(const QJsonValue& v) {
  return (v.isArray() ? QJsonDocument(v.toArray()) : QJsonDocument(v.toObject())).toJson(QJsonDocument::Compact)
      .toStdString();
}

class ClassicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::Server& s = server();
    s.clearAnswers();
    s.clearFailures();
    s.clearRequests();
    auto& prefs = vireo::Preferences::openForTesting(testenv::scratchDir() + QStringLiteral("/preferences.json"));
    prefs.setString(QStringLiteral("api_url"), QString::fromStdString(s.httpsBase()));
    vireo::AnimatedValue::setAnimationsEnabled(false);
    vireo::Navigator::setAnimationsEnabled(false);
    testenv::useLocalWebAddresses();
    nav = std::make_unique<vireo::Navigator>();
    nav->resize(1280, 720);
    nav->QWidget::show();
  }
  void TearDown() override {
    nav.reset();
    // Objects released with deleteLater() go now, rather than lingering into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    vireo::AnimatedValue::setAnimationsEnabled(true);
    testenv::clearWebAddresses();
  }

  // Opens `screen` as the navigator's only page; the zero delay of its start runs on
  // whatever clock the test uses.
  template <class T>
  T* open(std::shared_ptr<const vireo::Screen> screen) {
    nav->setHome(std::move(screen));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Without a fake clock the start is still pending on return, so the caller has to wait for it.
    if (vireo::FakeClock* clock = vireo::FakeClock::current()) clock->advance(0);
    return top<T>();
  }
  // Sends a key to whatever holds the keyboard focus in the window.
  void press(int qtKey) {
    vireo::State* state = nav->topState();
    QWidget* target = QApplication::focusWidget();
    // Focus left outside the top page would send the key elsewhere; the page's first Focus takes
    // it instead, or failing that the page itself.
    if (!target || !state || !state->isAncestorOf(target)) target = state ? state->findChild<vireo::Focus*>() : nullptr;
    if (!target) target = state;
    QTest::keyClick(target, static_cast<Qt::Key>(qtKey));
    // The key may have opened or closed a page, so the top is read again. Flushing lets checks
    // right after the key see the rebuilt widgets.
    if (nav->topState()) nav->topState()->flushBuild();
  }
  void keys(std::initializer_list<int> ks) {
    for (int k : ks) press(k);
  }
  // Null when the top page's state is not a T.
  template <class T>
  T* top() const {
    return nav && nav->topState() ? dynamic_cast<T*>(nav->topState()) : nullptr;
  }
  QString topType() const { return nav && nav->topRoute() ? nav->topRoute()->screen->typeName() : QString(); }
  // Counts GETs since SetUp, across every open() in the test.
  int requests(const std::string& endpoint) const {
    return server().countRequests("GET", server().contentPath(endpoint));
  }

  std::unique_ptr<vireo::Navigator> nav;
};

}  // namespace classictest
