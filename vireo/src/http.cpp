#include "vireo/http.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslSocket>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <coroutine>
#include <deque>

#include "vireo/print.h"
#include "vireo/startup.h"

namespace vireo {
namespace {
Http::Factory& factory() {
  static Http::Factory f;
  return f;
}
QPointer<QNetworkAccessManager>& shared() {
  static QPointer<QNetworkAccessManager> m;
  return m;
}

bool& closing() {
  static bool c = false;
  return c;
}

// Destroyed when the application closes: its signal ends every wait for an answer.
QPointer<QObject>& closingGate() {
  static QPointer<QObject> gate = new QObject();
  return gate;
}

class Turn;
// The origins kept to one connection: whether a request holds each one's turn, and the
// requests waiting for it, in order.
struct OriginQueue {
  bool busy = false;
  std::deque<Turn*> waiting;
};
QHash<QString, OriginQueue>& originQueues() {
  static QHash<QString, OriginQueue> q;
  return q;
}
Http::OriginFilter& oneConnectionFilter() {
  static Http::OriginFilter f;
  return f;
}

QString originKey(const QUrl& url) {
  const Http::OriginFilter& f = oneConnectionFilter();
  if (!f || !url.isValid() || !f(url)) return {};
  const QString scheme = url.scheme().toLower();
  return scheme + QStringLiteral("://") + url.host().toLower() + QLatin1Char(':') +
         QString::number(url.port(scheme == QLatin1String("https") ? 443 : 80));
}

// A request's turn on its origin's one connection (awaited before the request goes out),
// given back when the request ends. Lives in the frame of the request's coroutine.
class Turn {
 public:
  Turn(QString key, QObject* owner) : key_(std::move(key)), owner_(owner) {}
  Turn(const Turn&) = delete;
  Turn& operator=(const Turn&) = delete;
  ~Turn() { release(); }

  bool await_ready() {
    if (key_.isEmpty() || closing()) return true;
    OriginQueue& q = originQueues()[key_];
    if (q.busy) return false;
    q.busy = held_ = true;
    return true;
  }
  void await_suspend(std::coroutine_handle<> h) {
    handle_ = h;
    originQueues()[key_].waiting.push_back(this);
  }
  // False when the request must not go out: it was cancelled or the application closes.
  bool await_resume() const { return key_.isEmpty() || held_; }

  // Resumes the request without the turn (it then fails at once).
  void dismiss() { handle_.resume(); }
  QObject* owner() const { return owner_; }

  // What a request awaits for its turn (the turn itself stays where it is).
  struct Wait {
    Turn* turn;
    bool await_ready() { return turn->await_ready(); }
    void await_suspend(std::coroutine_handle<> h) { turn->await_suspend(h); }
    bool await_resume() const { return turn->await_resume(); }
  };
  Wait wait() { return Wait{this}; }

 private:
  // The next request in line gets the turn; resumed now, it sends its request and waits
  // for the answer (or fails at once), so this nests no deeper than the line is long.
  void release() {
    if (!held_) return;
    held_ = false;
    auto it = originQueues().find(key_);
    if (it == originQueues().end()) return;
    if (it->waiting.empty()) {
      it->busy = false;
      return;
    }
    Turn* next = it->waiting.front();
    it->waiting.pop_front();
    next->held_ = true;
    next->handle_.resume();
  }

  QString key_;
  QPointer<QObject> owner_;
  std::coroutine_handle<> handle_;
  bool held_ = false;
};

// Origins a connection is being opened ahead to, and the requests waiting for it. A
// request asked for during that handshake would otherwise open a connection of its own
// (the one ahead is busy until its end), and pay a whole handshake again.
struct Ahead {
  quint64 id = 0;
  std::vector<std::coroutine_handle<>> waiting;
};
QHash<QString, Ahead>& aheadOrigins() {
  static QHash<QString, Ahead> a;
  return a;
}
// Longest a request waits for the connection opened ahead before it opens its own.
constexpr int kAheadWaitMs = 5000;

QString aheadKey(const QString& host, int port) { return host.toLower() + QLatin1Char(':') + QString::number(port); }

// Ends the opening of `key` (only the one numbered `id`, when given).
void endAhead(const QString& key, quint64 id = 0) {
  auto it = aheadOrigins().find(key);
  if (it == aheadOrigins().end() || (id && it->id != id)) return;
  const std::vector<std::coroutine_handle<>> waiting = std::move(it->waiting);
  aheadOrigins().erase(it);
  for (std::coroutine_handle<> h : waiting) h.resume();
}

// Holds no more than a pointer: an awaiter with members to destroy, made in the co_await
// expression, is destroyed twice by this compiler.
struct AheadDone {
  const QString* key;
  bool await_ready() const { return closing() || !aheadOrigins().contains(*key); }
  void await_suspend(std::coroutine_handle<> h) { aheadOrigins()[*key].waiting.push_back(h); }
  void await_resume() const noexcept {}
};

// Far above any bundle of roots.
constexpr qint64 kCaFileLimit = 16 * 1024 * 1024;

// The early load of the TLS back end is under way on a worker.
std::atomic<bool> gTlsLoading{false};

// Extra trusted roots read on a worker and not yet in the default settings (UI thread
// only), and the requests waiting for them.
int gCasPending = 0;
std::vector<std::coroutine_handle<>>& casWaiters() {
  static std::vector<std::coroutine_handle<>> w;
  return w;
}

void resumeCasWaiters() {
  std::vector<std::coroutine_handle<>> waiting;
  waiting.swap(casWaiters());
  for (std::coroutine_handle<> h : waiting) h.resume();
}

struct CasReady {
  bool await_ready() const noexcept { return gCasPending == 0 || closing(); }
  void await_suspend(std::coroutine_handle<> h) { casWaiters().push_back(h); }
  void await_resume() const noexcept {}
};

// The roots read on a worker, taken in on the UI thread ahead of what else is queued there
// (the window's first paint): the requests waiting for them go out while it paints.
class RootsRead : public QEvent {
 public:
  RootsRead(QList<QSslCertificate> certs, QString file)
      : QEvent(kind()), certs(std::move(certs)), file(std::move(file)) {}
  static QEvent::Type kind() {
    static const int k = QEvent::registerEventType();
    return static_cast<QEvent::Type>(k);
  }
  const QList<QSslCertificate> certs;
  const QString file;
};

class RootsTaker : public QObject {
 public:
  using QObject::QObject;
  bool event(QEvent* e) override;
};

void addTrustedRoots(const QList<QSslCertificate>& certs) {
  QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
  conf.addCaCertificates(certs);
  QSslConfiguration::setDefaultConfiguration(conf);
  // Pooled connections keep the TLS settings they were opened with.
  if (shared()) shared()->clearConnectionCache();
}

// Run when the application object is destroyed before the roots came: the requests still
// waiting for them fail, so that the coroutines awaiting them end and free their frames.
void dropWaitingForRoots() {
  closing() = true;
  resumeCasWaiters();
}

bool RootsTaker::event(QEvent* e) {
  if (e->type() != RootsRead::kind()) return QObject::event(e);
  const auto* read = static_cast<RootsRead*>(e);
  if (read->certs.isEmpty()) print(QStringLiteral("No certificate could be read from ") + read->file);
  else addTrustedRoots(read->certs);
  if (--gCasPending == 0) resumeCasWaiters();
  return true;
}

// Resumes every request waiting for a turn or for roots (the application is closing): each
// then fails at once, so that the coroutines awaiting them end and free their frames.
void releaseAllWaiting() {
  resumeCasWaiters();
  for (const QString& key : aheadOrigins().keys()) endAhead(key);
  std::vector<Turn*> all;
  for (OriginQueue& q : originQueues()) {
    all.insert(all.end(), q.waiting.begin(), q.waiting.end());
    q.waiting.clear();
  }
  for (Turn* t : all) t->dismiss();
}

// Run first thing when the application object is destroyed: the client's worker thread
// stops while its TLS back end can still reach the application object. Every request
// still awaited fails now, so that the coroutines awaiting it run to their end and free
// their frames (an answer whose signal was still queued would otherwise never arrive);
// requests asked for from then on fail at once.
void dropSharedClient() {
  closing() = true;
  releaseAllWaiting();
  delete closingGate().data();
  if (QNetworkAccessManager* m = shared().data())
    for (QNetworkReply* r : m->findChildren<QNetworkReply*>())
      if (r->isRunning()) r->abort();
  delete shared().data();
}

// Resumes when the reply finishes, when it is destroyed unfinished (its client went) or
// when the application closes, whichever comes first.
struct ReplyDone {
  QNetworkReply* reply;
  QMetaObject::Connection finished, gone, closed;
  bool await_ready() const noexcept { return reply->isFinished() || closing(); }
  void await_suspend(std::coroutine_handle<> h) {
    auto resume = [this, h] {
      QObject::disconnect(finished);
      QObject::disconnect(gone);
      QObject::disconnect(closed);
      h.resume();
    };
    finished = QObject::connect(reply, &QNetworkReply::finished, resume);
    gone = QObject::connect(reply, &QObject::destroyed, resume);
    closed = QObject::connect(closingGate().data(), &QObject::destroyed, resume);
  }
  void await_resume() const noexcept {}
};

QNetworkRequest makeRequest(const QUrl& url, const HttpHeaders& headers) {
  QNetworkRequest req(url);
  req.setTransferTimeout(Http::kNoProgressTimeoutMs);
  req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                   QNetworkRequest::NoLessSafeRedirectPolicy);
  for (const auto& [name, value] : headers) req.setRawHeader(name, value);
  return req;
}

constexpr const char* kTooLarge = "vireoTooLarge";
constexpr const char* kCancelled = "vireoCancelled";
constexpr const char* kOwner = "vireoOwner";
constexpr const char* kOwnerClosed = "vireoRequestsClosed";
constexpr const char* kCertificateRefused = "vireoCertificateRefused";

bool exceedsCap(const QNetworkReply* reply) {
  // A HEAD answer names the length of a body it does not send (a probed video's).
  const bool hasBody = reply->operation() != QNetworkAccessManager::HeadOperation;
  const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
  return reply->bytesAvailable() > Http::kMaxBodyBytes ||
         (hasBody && length.isValid() && length.toLongLong() > Http::kMaxBodyBytes);
}

bool closedFor(const QObject* owner) {
  for (const QObject* o = owner; o; o = o->parent())
    if (o->property(kOwnerClosed).toBool()) return true;
  return false;
}

bool inside(const QObject* o, const QObject* root) {
  for (; o; o = o->parent())
    if (o == root) return true;
  return false;
}

// Aborting finishes the reply at once, which resumes the coroutine awaiting it.
void cancel(QNetworkReply* reply) {
  if (!reply->isRunning()) return;
  reply->setProperty(kCancelled, true);
  reply->abort();
}

HttpResult cancelled() { return HttpResult{std::nullopt, Http::cancelledMessage()}; }

QCoro::Task<HttpResult> finish(QNetworkReply* reply, QObject* owner) {
  if (!reply) co_return HttpResult{std::nullopt, QStringLiteral("no client")};
  QPointer<QNetworkReply> alive(reply);
  auto guard = qScopeGuard([alive] {
    if (alive) alive->deleteLater();
  });
  if (owner) {
    reply->setProperty(kOwner, QVariant::fromValue(owner));
    QObject::connect(owner, &QObject::destroyed, reply, [reply] {
      reply->setProperty(kOwner, QVariant());
      cancel(reply);
    });
  }
  Http::capAnswer(reply);
  traceRequest(reply);
  // Certificate errors are reported here, before the handshake fails with a general code.
  QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                   [reply](const QList<QSslError>& errors) { reply->setProperty(kCertificateRefused, !errors.isEmpty()); });
  co_await ReplyDone{reply, {}, {}, {}};
  if (!alive || !reply->isFinished() || reply->property(kCancelled).toBool()) co_return cancelled();
  if (Http::answerTooLarge(reply)) co_return HttpResult{std::nullopt, Http::tooLargeMessage()};
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  // An HTTP status means the server answered, whatever it said; but a transfer cut
  // short (time-out, dropped connection) after the headers is still a failure.
  const int code = static_cast<int>(reply->error());
  const bool transportFailed = code > 0 && code < 200;
  if (!status.isValid() || transportFailed) {
    HttpResult failed{std::nullopt, reply->errorString()};
    failed.untrustedCertificate = reply->error() == QNetworkReply::SslHandshakeFailedError &&
                                  reply->property(kCertificateRefused).toBool();
    co_return failed;
  }
  HttpResponse r;
  r.statusCode = status.toInt();
  r.body = reply->readAll();
  r.headers = reply->rawHeaderPairs();
  co_return HttpResult{std::move(r), QString()};
}
// Sends the request that `make` makes once its origin's turn has come (at once for an
// origin that keeps no single connection) and awaits its answer.
QCoro::Task<HttpResult> send(QUrl url, QObject* owner, std::function<QNetworkReply*(QNetworkAccessManager*)> make) {
  if (closedFor(owner)) co_return cancelled();
  // The client would open "file:" and other local addresses itself, on this thread: a
  // named pipe would hold it until written.
  if (!webAddress(url.toString(QUrl::FullyEncoded))) co_return HttpResult{std::nullopt, Http::notWebMessage()};
  const bool secure = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
  // After a wait: whether the request is still wanted (its owner, when it had one, is
  // there and open, and the application is not closing).
  const QPointer<QObject> guard(owner);
  auto stillWanted = [&] { return !closing() && (!owner || (guard && !closedFor(guard))); };
  if (secure && gCasPending > 0) {
    co_await CasReady{};
    if (!stillWanted()) co_return cancelled();
  }
  if (secure && !aheadOrigins().isEmpty()) {
    const QString key = aheadKey(url.host(), url.port(443));
    if (aheadOrigins().contains(key)) {
      co_await AheadDone{&key};
      if (!stillWanted()) co_return cancelled();
    }
  }
  Turn turn(originKey(url), owner);
  if (!co_await turn.wait()) co_return cancelled();
  // The owner may have closed or gone while the request waited for its turn.
  if (owner && (!turn.owner() || closedFor(turn.owner()))) co_return cancelled();
  QNetworkAccessManager* c = Http::client();
  co_return co_await finish(c ? make(c) : nullptr, turn.owner());
}
}  // namespace

QString Http::tooLargeMessage() {
  return QStringLiteral("The answer is larger than 64 MiB; it was not read");
}

QString Http::cancelledMessage() { return QStringLiteral("The request was cancelled"); }

QString Http::notWebMessage() { return QStringLiteral("Not a web address: only http and https are fetched"); }

std::optional<QString> webAddress(const QString& text) {
  static const QRegularExpression scheme(QStringLiteral("^(https?)://"), QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = scheme.match(text);
  if (!m.hasMatch()) return std::nullopt;
  for (const QChar c : text)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) return std::nullopt;
  // A scheme in capitals is the same web address, but the media engine's network layer
  // knows it only in lower case.
  QString address = m.captured(1).toLower() + text.mid(m.capturedLength(1));
  const QUrl url(address);
  if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
  return address;
}

void Http::capAnswer(QNetworkReply* reply) {
  // Checked as the bytes arrive, so an endless answer never sits whole in memory.
  auto stopIfTooLarge = [reply] {
    if (reply->isRunning() && exceedsCap(reply)) {
      reply->setProperty(kTooLarge, true);
      reply->abort();
    }
  };
  QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, stopIfTooLarge);
  QObject::connect(reply, &QNetworkReply::readyRead, reply, stopIfTooLarge);
  stopIfTooLarge();
}

bool Http::answerTooLarge(const QNetworkReply* reply) {
  return reply->property(kTooLarge).toBool() || exceedsCap(reply);
}

void Http::cancelRequestsOf(QObject* owner) {
  if (!owner) return;
  owner->setProperty(kOwnerClosed, true);
  // Those still waiting for their turn fail now, without going out.
  std::vector<Turn*> waiting;
  for (OriginQueue& q : originQueues())
    for (auto it = q.waiting.begin(); it != q.waiting.end();) {
      if (inside((*it)->owner(), owner)) {
        waiting.push_back(*it);
        it = q.waiting.erase(it);
      } else {
        ++it;
      }
    }
  for (Turn* t : waiting) t->dismiss();
  QNetworkAccessManager* m = shared().data();
  if (!m) return;
  const QList<QPointer<QNetworkReply>> replies = [m] {
    QList<QPointer<QNetworkReply>> l;
    for (QNetworkReply* r : m->findChildren<QNetworkReply*>()) l.append(r);
    return l;
  }();
  // Each abort runs the resumed coroutine to its next wait, which may end other replies.
  for (const QPointer<QNetworkReply>& r : replies)
    if (r && r->isRunning() && inside(qvariant_cast<QObject*>(r->property(kOwner)), owner)) cancel(r);
}

QByteArray HttpResponse::header(const QByteArray& name) const {
  for (const auto& [k, v] : headers)
    if (k.compare(name, Qt::CaseInsensitive) == 0) return v;
  return {};
}

void Http::setClientFactory(Factory f) {
  factory() = std::move(f);
  if (shared()) shared()->deleteLater();
  shared().clear();
}

QNetworkAccessManager* Http::client() {
  if (closing()) return nullptr;
  if (!shared()) {
    shared() = factory() ? factory()() : new QNetworkAccessManager();
    // Goes with the application object, never after it.
    if (shared() && !shared()->parent()) shared()->setParent(QCoreApplication::instance());
    static bool routineAdded = false;
    if (!routineAdded && QCoreApplication::instance()) {
      qAddPostRoutine(dropSharedClient);
      routineAdded = true;
    }
  }
  return shared();
}

bool Http::trustExtraCa(const QString& pemFile) {
  QPointer<QCoreApplication> app(QCoreApplication::instance());
  if (!gTlsLoading.load() || !app) {
    const QList<QSslCertificate> certs = QSslCertificate::fromPath(pemFile, QSsl::Pem);
    if (certs.isEmpty()) return false;
    addTrustedRoots(certs);
    return true;
  }
  // Reading certificates waits for the back end, still loading on a worker: the UI thread
  // would stand still for it at start-up. The file is read now; its certificates are taken
  // once the back end is up, and the requests asked for meanwhile wait for them.
  QFile file(pemFile);
  if (!QFileInfo(pemFile).isFile() || !file.open(QIODevice::ReadOnly)) return false;
  const QByteArray pem = file.read(kCaFileLimit);
  if (!pem.contains("-----BEGIN CERTIFICATE-----")) return false;
  ++gCasPending;
  static QPointer<RootsTaker> taker;
  if (!taker) {
    taker = new RootsTaker(app);
    qAddPostRoutine(dropWaitingForRoots);
  }
  // The application object waits for the pool's jobs before its children go.
  QThreadPool::globalInstance()->start([to = taker.data(), pem, pemFile] {
    QList<QSslCertificate> certs = QSslCertificate::fromData(pem, QSsl::Pem);
    QCoreApplication::postEvent(to, new RootsRead(std::move(certs), pemFile), Qt::HighEventPriority);
  });
  return true;
}

void Http::setTlsLoadingForTesting(bool loading) { gTlsLoading = loading; }

void Http::prepareTlsEarly() {
  static std::atomic<bool> started{false};
  if (started.exchange(true) || !QCoreApplication::instance()) return;
  trace(QStringLiteral("http: TLS library loading"));
  gTlsLoading = true;
  QThreadPool::globalInstance()->start([] {
    (void)QSslSocket::supportsSsl();
    gTlsLoading = false;
  });
}

void Http::preconnect(const QUrl& url) {
  if (!url.isValid() || url.host().isEmpty()) return;
  const QString scheme = url.scheme().toLower();
  // Opened now, it would not trust the roots still being read; the requests waiting for
  // them open their connection as soon as they are in.
  if (scheme == QLatin1String("https") && gCasPending > 0) return;
  QNetworkAccessManager* c = client();
  if (!c) return;
  if (scheme == QLatin1String("https")) {
    const QString key = aheadKey(url.host(), url.port(443));
    if (aheadOrigins().contains(key)) return;
    trace(QStringLiteral("http: connecting ahead to ") + url.host());
    // The client ends the connection's opening as a reply of its own, with a scheme of
    // its own; the requests asked for meanwhile go out then, over that connection.
    static QPointer<QNetworkAccessManager> watched;
    if (watched != c) {
      watched = c;
      QObject::connect(c, &QNetworkAccessManager::finished, c, [](QNetworkReply* r) {
        if (r->url().scheme() == QLatin1String("preconnect-https")) endAhead(aheadKey(r->url().host(), r->url().port()));
      });
    }
    if (QObject* app = QCoreApplication::instance()) {
      static quint64 opened = 0;
      const quint64 id = aheadOrigins()[key].id = ++opened;
      QObject::connect(c, &QObject::destroyed, app, [key, id] { endAhead(key, id); });
      QTimer::singleShot(kAheadWaitMs, app, [key, id] { endAhead(key, id); });
    }
    // The requests that follow may speak HTTP/2 (the client's default): a connection
    // opened without offering it would not be theirs.
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.setAllowedNextProtocols({QSslConfiguration::ALPNProtocolHTTP2, QSslConfiguration::NextProtocolHttp1_1});
    c->connectToHostEncrypted(url.host(), static_cast<quint16>(url.port(443)), conf);
  } else if (scheme == QLatin1String("http")) {
    c->connectToHost(url.host(), static_cast<quint16>(url.port(80)));
  }
}

QByteArray Http::encodeForm(const FormFields& fields) {
  QByteArray out;
  for (const auto& [k, v] : fields) {
    if (!out.isEmpty()) out += '&';
    out += QUrl::toPercentEncoding(k) + '=' + QUrl::toPercentEncoding(v);
  }
  return out;
}

QCoro::Task<HttpResult> Http::get(QUrl url, HttpHeaders headers, QObject* owner) {
  return send(url, owner, [url, headers](QNetworkAccessManager* c) { return c->get(makeRequest(url, headers)); });
}

QCoro::Task<HttpResult> Http::head(QUrl url, HttpHeaders headers, QObject* owner) {
  return send(url, owner, [url, headers](QNetworkAccessManager* c) { return c->head(makeRequest(url, headers)); });
}

QCoro::Task<HttpResult> Http::postForm(QUrl url, FormFields fields, QObject* owner) {
  QNetworkRequest req = makeRequest(url, {});
  req.setHeader(QNetworkRequest::ContentTypeHeader,
                QByteArrayLiteral("application/x-www-form-urlencoded"));
  return send(url, owner, [req, body = encodeForm(fields)](QNetworkAccessManager* c) { return c->post(req, body); });
}

void Http::setOneConnectionFor(OriginFilter filter) { oneConnectionFilter() = std::move(filter); }

}  // namespace vireo
