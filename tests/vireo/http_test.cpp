// HTTP against a real server on 127.0.0.1: what is sent, what comes back, how failures
// look, and certificate checks.
#include <gtest/gtest.h>

#include <QScopeGuard>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <QNetworkReply>
#include <fixture_server.h>
#include <vireo/http.h>
#include <vireo/navigator.h>

#include "test_env.h"
#include "test_screens.h"

namespace {

using vireo::Http;
using vireo::HttpResult;

fixture::Options plainOnly() {
  fixture::Options o;
  o.https = false;
  return o;
}

fixture::Options tlsOnly(const std::string& dir) {
  fixture::Options o;
  o.certFile = dir + "/server.pem";
  o.keyFile = dir + "/server.key";
  o.http = false;
  return o;
}

QUrl at(const fixture::Server& s, const std::string& path) { return QUrl(QString::fromStdString(s.httpBase() + path)); }

HttpResult get(const QUrl& url, vireo::HttpHeaders headers = {}) {
  auto r = testenv::run(Http::get(url, std::move(headers)));
  return r ? *r : HttpResult{std::nullopt, QStringLiteral("test: request never finished")};
}

class HttpPlain : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.start()); }
  fixture::Server server{plainOnly()};
};

struct AnswerCase {
  const char* name;
  std::optional<fixture::Failure> failure;
  bool ok;      // an answer (whatever its status) rather than a failure
  int status;   // when ok
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class HttpAnswers : public HttpPlain, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(HttpAnswers, AnyStatusIsAnAnswerAndOnlyTransportTroubleIsAFailure) {
  const AnswerCase& c = GetParam();
  server.setAnswer("/api/latest-update", 200, "{\"versionCode\":99}");
  if (c.failure) server.failPath("/api/latest-update", *c.failure);
  const HttpResult r = get(at(server, "/api/latest-update"));
  ASSERT_EQ(r.ok(), c.ok) << qPrintable(r.error);
  if (c.ok) {
    EXPECT_EQ(r.response->statusCode, c.status);
    EXPECT_TRUE(r.error.isEmpty());
  } else {
    EXPECT_FALSE(r.error.isEmpty());
  }
  if (c.failure && c.failure->kind == fixture::FailKind::HugeBody) {
    if (c.ok) EXPECT_EQ(r.response->body.size(), c.failure->hugeBytes);
    else EXPECT_EQ(r.error, Http::tooLargeMessage());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HttpAnswers,
    ::testing::Values(AnswerCase{"ok", std::nullopt, true, 200},
                      AnswerCase{"status_500", fixture::Failure{fixture::FailKind::Status, 500}, true, 500},
                      AnswerCase{"status_404", fixture::Failure{fixture::FailKind::Status, 404}, true, 404},
                      AnswerCase{"status_403", fixture::Failure{fixture::FailKind::Status, 403}, true, 403},
                      AnswerCase{"bad_body", fixture::Failure{fixture::FailKind::BadBody}, true, 200},
                      AnswerCase{"dropped", fixture::Failure{fixture::FailKind::Drop}, false, 0},
                      AnswerCase{"long_body_under_the_limit",
                                 fixture::Failure{fixture::FailKind::HugeBody, 200, 0, 4 << 20}, true, 200},
                      AnswerCase{"body_over_64_MiB",
                                 fixture::Failure{fixture::FailKind::HugeBody, 200, 0, 80 << 20}, false, 0}),
    [](const ::testing::TestParamInfo<AnswerCase>& i) { return std::string(i.param.name); });

TEST_F(HttpPlain, TheBodyAndHeadersComeBackWholeEvenWhenSlow) {
  std::string body = "[";
  for (int i = 0; i < 2000; ++i) body += (i ? ",\"" : "\"") + std::to_string(i) + "\"";
  body += "]";
  server.setAnswer("/api/services", 200, body);
  server.failPath("/api/services", fixture::Failure{fixture::FailKind::SlowBody, 200, 400});
  const HttpResult r = get(at(server, "/api/services"));
  ASSERT_TRUE(r.ok()) << qPrintable(r.error);
  EXPECT_EQ(r.response->body.toStdString(), body);
  EXPECT_EQ(r.response->header("content-type"), QByteArray("application/json"));
  EXPECT_EQ(r.response->header("CONTENT-TYPE"), QByteArray("application/json"));
}

// A request whose client goes away (a new client factory, or the application closing)
// ends as a failure, so whatever awaits it runs to its end instead of waiting for ever.
TEST_F(HttpPlain, ARequestWhoseClientGoesEndsAsAFailure) {
  server.failPath("/api/services", fixture::Failure{fixture::FailKind::SlowBody, 200, 20000});
  std::optional<HttpResult> result;
  auto wait = [&]() -> QCoro::Task<void> { result = co_await Http::get(at(server, "/api/services")); };
  auto task = wait();
  ASSERT_TRUE(testenv::waitUntil([&] { return server.countRequests("GET", "/api/services") > 0; }, 5000));
  EXPECT_FALSE(result.has_value());
  Http::setClientFactory(nullptr);
  ASSERT_TRUE(testenv::waitUntil([&] { return result.has_value(); }, 5000));
  EXPECT_FALSE(result->ok());
  EXPECT_EQ(result->error, QStringLiteral("The request was cancelled"));
}

// Started and left running, as a screen starts its loads.
QCoro::Task<void> getInto(QUrl url, QObject* owner, std::optional<HttpResult>* out) {
  *out = co_await Http::get(url, {}, owner);
}

int runningRequests() {
  int n = 0;
  for (QNetworkReply* r : Http::client()->findChildren<QNetworkReply*>()) n += r->isRunning() ? 1 : 0;
  return n;
}

// A screen closed while its answer is still coming ends that request at once: the
// awaiting code hears "cancelled" before pop() returns, the server sees its connection
// closed, and requests of other owners go on.
TEST_F(HttpPlain, ClosingAScreenCancelsItsRequestsAtOnceAndNoOthers) {
  const std::string body(4000, 'x');
  server.setAnswer("/api/services", 200, body);
  server.setAnswer("/api/latest-update", 200, body);
  server.failPath("/api/services", fixture::Failure{fixture::FailKind::SlowBody, 200, 30000});
  server.failPath("/api/latest-update", fixture::Failure{fixture::FailKind::SlowBody, 200, 1500});
  vtest::Window w;
  auto journal = std::make_shared<vtest::Journal>();
  w.nav->setHome(vtest::probe(QStringLiteral("Home"), journal));
  std::optional<HttpResult> pageResult, otherResult, afterClose;
  auto page = vtest::probe(QStringLiteral("Page"), journal);
  page->onInit = [&](vtest::ProbeState* st) { getInto(at(server, "/api/services"), st, &pageResult); };
  w.nav->push(page);
  QObject other;
  getInto(at(server, "/api/latest-update"), &other, &otherResult);
  ASSERT_TRUE(testenv::waitUntil([&] {
    return server.countRequests("GET", "/api/services") == 1 && server.countRequests("GET", "/api/latest-update") == 1;
  }, 5000));
  EXPECT_FALSE(pageResult.has_value());
  QPointer<vireo::State> closed = w.nav->topState();

  ASSERT_TRUE(w.nav->pop());
  ASSERT_TRUE(pageResult.has_value());
  EXPECT_FALSE(pageResult->ok());
  EXPECT_EQ(pageResult->error, Http::cancelledMessage());
  EXPECT_EQ(runningRequests(), 1);  // the other owner's
  // The closed screen asks again (a late continuation): nothing is sent.
  ASSERT_TRUE(closed);
  getInto(at(server, "/api/services"), closed, &afterClose);
  ASSERT_TRUE(afterClose.has_value());
  EXPECT_EQ(afterClose->error, Http::cancelledMessage());

  EXPECT_TRUE(testenv::waitUntil([&] { return server.slowBodiesCut() == 1; }, 15000));
  ASSERT_TRUE(testenv::waitUntil([&] { return otherResult.has_value(); }, 10000));
  ASSERT_TRUE(otherResult->ok()) << qPrintable(otherResult->error);
  EXPECT_EQ(otherResult->response->body.size(), static_cast<qsizetype>(body.size()));
  EXPECT_EQ(server.countRequests("GET", "/api/services"), 1);
  EXPECT_EQ(server.slowBodiesCut(), 1);
}

// Any owner works, not only a screen: when it goes (with what is inside it), its requests end.
TEST_F(HttpPlain, AnOwnerThatGoesCancelsTheRequestsOfEverythingInsideIt) {
  server.failPath("/api/services", fixture::Failure{fixture::FailKind::SlowBody, 200, 30000});
  auto* owner = new QObject();
  auto* inner = new QObject(owner);
  std::optional<HttpResult> result;
  getInto(at(server, "/api/services"), inner, &result);
  ASSERT_TRUE(testenv::waitUntil([&] { return server.countRequests("GET", "/api/services") == 1; }, 5000));
  delete owner;
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->error, Http::cancelledMessage());
  EXPECT_EQ(runningRequests(), 0);
}

// An origin kept to one connection: its requests go out one at a time, in order, each once
// the one before it has ended; one whose owner closes while it waits fails at once without
// going out; other origins and paths are not held up.
TEST_F(HttpPlain, OneConnectionOriginsSendOneRequestAtATimeInOrder) {
  const QUrl base = at(server, "/");
  Http::setOneConnectionFor([base](const QUrl& u) { return u.port() == base.port() && u.path().startsWith("/api/"); });
  struct Reset {
    ~Reset() { Http::setOneConnectionFor({}); }
  } reset;
  server.failPath("/api/services", fixture::Failure{fixture::FailKind::SlowBody, 200, 30000});
  server.setAnswer("/api/check-ip", 200, "{\"allowed\":true}");
  server.setAnswer("/elsewhere", 200, "[]");
  QObject first, waiting, closing;
  std::optional<HttpResult> slow, queued, cancelled, unheld;
  getInto(at(server, "/api/services"), &first, &slow);
  getInto(at(server, "/api/check-ip"), &waiting, &queued);
  getInto(at(server, "/api/latest-update"), &closing, &cancelled);
  getInto(at(server, "/elsewhere"), nullptr, &unheld);
  ASSERT_TRUE(testenv::waitUntil([&] { return unheld.has_value(); }, 5000));
  EXPECT_TRUE(unheld->ok());
  EXPECT_EQ(server.countRequests("GET", "/api/services"), 1);
  EXPECT_EQ(server.countRequests("GET", "/api/check-ip"), 0);

  Http::cancelRequestsOf(&closing);
  ASSERT_TRUE(cancelled.has_value());
  EXPECT_EQ(cancelled->error, Http::cancelledMessage());
  EXPECT_FALSE(queued.has_value());

  // The slow one ends (its owner closes): the next in line goes out and is answered.
  Http::cancelRequestsOf(&first);
  ASSERT_TRUE(slow.has_value());
  ASSERT_TRUE(testenv::waitUntil([&] { return queued.has_value(); }, 5000));
  ASSERT_TRUE(queued->ok()) << qPrintable(queued->error);
  EXPECT_EQ(queued->response->statusCode, 200);
  EXPECT_EQ(server.countRequests("GET", "/api/latest-update"), 0);
  // In line: the cancelled one never went out ("/elsewhere" went its own way meanwhile).
  std::vector<std::string> order;
  for (const fixture::Request& r : server.requests())
    if (r.path.rfind("/api/", 0) == 0) order.push_back(r.path);
  EXPECT_EQ(order, (std::vector<std::string>{"/api/services", "/api/check-ip"}));
}

TEST_F(HttpPlain, NothingListeningIsAFailure) {
  const int port = server.httpPort();
  server.stop();
  const HttpResult r = get(QUrl(QStringLiteral("http://127.0.0.1:%1/api/latest-update").arg(port)));
  EXPECT_FALSE(r.ok());
  EXPECT_FALSE(r.error.isEmpty());
}

TEST_F(HttpPlain, GetSendsItsHeadersAndHeadSendsNoBodyBack) {
  server.setAnswer("/media/a.mp4", 200, "0123456789", "video/mp4");
  const HttpResult g = get(at(server, "/media/a.mp4"), {{"Connection", "keep-alive"}, {"X-Probe", "1"}});
  ASSERT_TRUE(g.ok());
  auto reqs = server.requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].method, "GET");
  EXPECT_EQ(reqs[0].headers.find("x-probe")->second, "1");

  auto h = testenv::run(Http::head(at(server, "/media/a.mp4")));
  ASSERT_TRUE(h && h->ok()) << (h ? qPrintable(h->error) : "never finished");
  EXPECT_EQ(h->response->statusCode, 200);
  EXPECT_TRUE(h->response->body.isEmpty());
  EXPECT_EQ(server.requests().back().method, "HEAD");
}

TEST(HttpLimits, ALargeFileAnswersItsHeadButItsGetIsRefusedFromItsLength) {
  // A sparse file: its length is announced without 80 MiB being written anywhere.
  const QString media = testenv::scratchDir();
  QFile file(media + QStringLiteral("/film.mp4"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_TRUE(file.resize(qint64(80) << 20));
  file.close();
  fixture::Options o = plainOnly();
  o.mediaDir = media.toStdString();
  fixture::Server server(o);
  ASSERT_TRUE(server.start());

  auto h = testenv::run(Http::head(at(server, "/media/film.mp4")));
  ASSERT_TRUE(h && h->ok()) << (h ? qPrintable(h->error) : "never finished");
  EXPECT_EQ(h->response->statusCode, 200);
  EXPECT_EQ(h->response->header("content-length"), QByteArray::number(qint64(80) << 20));

  const HttpResult g = get(at(server, "/media/film.mp4"));
  EXPECT_FALSE(g.ok());
  EXPECT_EQ(g.error, Http::tooLargeMessage());
}

TEST_F(HttpPlain, AFormPostArrivesFieldForField) {
  const vireo::FormFields fields = {
      {QStringLiteral("username"), QStringLiteral("ana+bo@example.com")},
      {QStringLiteral("password"), QStringLiteral("a b&c=d+e%f/ü")},
      {QStringLiteral("empty"), QString()},
      {QStringLiteral("key with space"), QStringLiteral("日本")},
  };
  auto r = testenv::run(Http::postForm(at(server, "/api/user/login/"), fields));
  ASSERT_TRUE(r && r->ok());
  const auto reqs = server.requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].method, "POST");
  EXPECT_EQ(reqs[0].headers.find("content-type")->second.rfind("application/x-www-form-urlencoded", 0), 0u);
  ASSERT_EQ(reqs[0].form.size(), fields.size());
  for (const auto& [k, v] : fields) {
    const auto it = reqs[0].form.find(k.toStdString());
    ASSERT_NE(it, reqs[0].form.end()) << k.toStdString();
    EXPECT_EQ(it->second, v.toStdString()) << k.toStdString();
  }
  // A "+" travels encoded, so no server can read it as a blank.
  EXPECT_NE(reqs[0].body.find("ana%2Bbo%40example.com"), std::string::npos) << reqs[0].body;
}

TEST(HttpForm, EncodesEveryKeyAndValue) {
  EXPECT_EQ(Http::encodeForm({{QStringLiteral("a"), QStringLiteral("1")}, {QStringLiteral("b c"), QStringLiteral("x+y&z=")}}),
            QByteArray("a=1&b%20c=x%2By%26z%3D"));
  EXPECT_EQ(Http::encodeForm({}), QByteArray());
  EXPECT_EQ(Http::encodeForm({{QStringLiteral("u"), QStringLiteral("é")}}), QByteArray("u=%C3%A9"));
}

// The only test in this program that trusts the test CA: before that, the server's
// certificate is unknown and every request to it must fail.
TEST(HttpTls, AnUntrustedCertificateFailsAndTrustingItsCaLetsTheRequestThrough) {
  ASSERT_FALSE(qEnvironmentVariable("LUMORA_SOURCE_DIR").isEmpty()) << "run through CTest";
  const fixture::TestCerts& certs = fixture::testCerts();
  ASSERT_FALSE(certs.caFile.empty());
  fixture::Server server(tlsOnly(certs.dir));
  ASSERT_TRUE(server.start());
  server.setAnswer("/api/check-ip", 200, "{\"allowed\":true}");
  const QUrl url(QString::fromStdString(server.httpsBase() + "/api/check-ip"));

  const HttpResult untrusted = get(url);
  EXPECT_FALSE(untrusted.ok()) << "a certificate from an unknown authority was accepted";
  EXPECT_FALSE(untrusted.error.isEmpty());

  ASSERT_TRUE(Http::trustExtraCa(QString::fromStdString(certs.caFile)));
  const HttpResult trusted = get(url);
  ASSERT_TRUE(trusted.ok()) << qPrintable(trusted.error);
  EXPECT_EQ(trusted.response->statusCode, 200);
  EXPECT_EQ(trusted.response->body, QByteArray("{\"allowed\":true}"));

  // Trusting one authority does not open the door to another.
  const QString other = testenv::makeUntrustedCa();
  ASSERT_FALSE(other.isEmpty());
  fixture::Server stranger(tlsOnly(other.toStdString()));
  ASSERT_TRUE(stranger.start());
  stranger.setAnswer("/api/check-ip", 200, "{\"allowed\":true}");
  const HttpResult foreign = get(QUrl(QString::fromStdString(stranger.httpsBase() + "/api/check-ip")));
  EXPECT_FALSE(foreign.ok());

  EXPECT_FALSE(Http::trustExtraCa(testenv::scratchDir() + QStringLiteral("/missing.pem")));
}

// Runs after the test above (it trusts the test CA). A connection opened ahead carries the
// request that follows, whether the request is asked for after its handshake or during it
// (as the start screen's first request is: it waits for that connection rather than
// opening its own), and one to a server that is not trusted fails the request as before.
TEST(HttpTls, ARequestGoesOverTheConnectionOpenedAheadAndAnUntrustedOneStillFails) {
  const fixture::TestCerts& certs = fixture::testCerts();
  ASSERT_TRUE(Http::trustExtraCa(QString::fromStdString(certs.caFile)));
  for (const bool afterHandshake : {true, false}) {
    SCOPED_TRACE(afterHandshake ? "asked after the handshake" : "asked during the handshake");
    fixture::Server server(tlsOnly(certs.dir));
    ASSERT_TRUE(server.start());
    server.setAnswer("/api/latest-update", 200, "{\"versionCode\":10}");
    const QUrl url(QString::fromStdString(server.httpsBase() + "/api/latest-update"));

    Http::preconnect(QUrl(QString::fromStdString(server.httpsBase())));
    if (afterHandshake) {
      ASSERT_TRUE(testenv::waitUntil([&] { return server.tlsHandshakes() == 1; })) << "no connection was opened ahead";
      EXPECT_TRUE(server.requests().empty()) << "opening a connection ahead sent a request";
    }
    const HttpResult answered = get(url);
    ASSERT_TRUE(answered.ok()) << qPrintable(answered.error);
    EXPECT_EQ(answered.response->body, QByteArray("{\"versionCode\":10}"));
    EXPECT_EQ(server.tlsHandshakes(), 1) << "the request opened a connection of its own";
  }

  const QString other = testenv::makeUntrustedCa();
  ASSERT_FALSE(other.isEmpty());
  fixture::Server stranger(tlsOnly(other.toStdString()));
  ASSERT_TRUE(stranger.start());
  stranger.setAnswer("/api/latest-update", 200, "{}");
  Http::preconnect(QUrl(QString::fromStdString(stranger.httpsBase())));
  const HttpResult refused = get(QUrl(QString::fromStdString(stranger.httpsBase() + "/api/latest-update")));
  EXPECT_FALSE(refused.ok());
  EXPECT_TRUE(refused.untrustedCertificate) << qPrintable(refused.error);
  EXPECT_EQ(stranger.countRequests("GET", "/api/latest-update"), 0);
}

// At start-up the TLS library loads on a worker, and reading certificates would wait for
// it on the UI thread: extra roots are then taken on a worker. The call returns at once,
// and a request asked for meanwhile waits for them and goes through.
TEST(HttpTls, RequestsWaitForRootsReadWhileTheLibraryLoads) {
  const QString ca = testenv::makeUntrustedCa();  // an authority nothing trusts yet
  ASSERT_FALSE(ca.isEmpty());
  fixture::Server server(tlsOnly(ca.toStdString()));
  ASSERT_TRUE(server.start());
  server.setAnswer("/api/latest-update", 200, "{\"versionCode\":10}");
  Http::setTlsLoadingForTesting(true);
  const auto loaded = qScopeGuard([] { Http::setTlsLoadingForTesting(false); });

  const QString notACertificate = testenv::scratchDir() + QStringLiteral("/notes.txt");
  {
    QFile f(notACertificate);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("no certificate here\n");
  }
  EXPECT_FALSE(Http::trustExtraCa(notACertificate));
  EXPECT_FALSE(Http::trustExtraCa(testenv::scratchDir() + QStringLiteral("/missing.pem")));

  ASSERT_TRUE(Http::trustExtraCa(ca + QStringLiteral("/ca.pem")));
  const HttpResult answered = get(QUrl(QString::fromStdString(server.httpsBase() + "/api/latest-update")));
  ASSERT_TRUE(answered.ok()) << qPrintable(answered.error);
  EXPECT_EQ(answered.response->body, QByteArray("{\"versionCode\":10}"));
}

}  // namespace
