#include "vireo/http.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <qcoro/qcoronetworkreply.h>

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

// Run first thing when the application object is destroyed: the client's worker thread
// stops while its TLS back end can still reach the application object.
void dropSharedClient() { delete shared().data(); }

QNetworkRequest makeRequest(const QUrl& url, const HttpHeaders& headers) {
  QNetworkRequest req(url);
  req.setTransferTimeout(Http::kNoProgressTimeoutMs);
  req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                   QNetworkRequest::NoLessSafeRedirectPolicy);
  for (const auto& [name, value] : headers) req.setRawHeader(name, value);
  return req;
}

constexpr const char* kTooLarge = "vireoTooLarge";

QCoro::Task<HttpResult> finish(QNetworkReply* reply) {
  if (!reply) co_return HttpResult{std::nullopt, QStringLiteral("no client")};
  std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> guard(
      reply, [](QNetworkReply* r) { r->deleteLater(); });
  // Checked as the bytes arrive, so an endless answer never sits whole in memory.
  // A HEAD answer names the length of a body it does not send (a probed video's).
  const bool hasBody = reply->operation() != QNetworkAccessManager::HeadOperation;
  auto tooLarge = [reply, hasBody] {
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    return reply->bytesAvailable() > Http::kMaxBodyBytes ||
           (hasBody && length.isValid() && length.toLongLong() > Http::kMaxBodyBytes);
  };
  auto stopIfTooLarge = [reply, tooLarge] {
    if (reply->isRunning() && tooLarge()) {
      reply->setProperty(kTooLarge, true);
      reply->abort();
    }
  };
  QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, stopIfTooLarge);
  QObject::connect(reply, &QNetworkReply::readyRead, reply, stopIfTooLarge);
  stopIfTooLarge();
  if (!reply->isFinished()) co_await qCoro(reply).waitForFinished(std::chrono::milliseconds(-1));
  if (reply->property(kTooLarge).toBool() || tooLarge())
    co_return HttpResult{std::nullopt, Http::tooLargeMessage()};
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  // An HTTP status means the server answered, whatever it said; but a transfer cut
  // short (time-out, dropped connection) after the headers is still a failure.
  const int code = static_cast<int>(reply->error());
  const bool transportFailed = code > 0 && code < 200;
  if (!status.isValid() || transportFailed)
    co_return HttpResult{std::nullopt, reply->errorString()};
  HttpResponse r;
  r.statusCode = status.toInt();
  r.body = reply->readAll();
  r.headers = reply->rawHeaderPairs();
  co_return HttpResult{std::move(r), QString()};
}
}  // namespace

QString Http::tooLargeMessage() {
  return QStringLiteral("The answer is larger than 64 MiB; it was not read");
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
  const QList<QSslCertificate> certs = QSslCertificate::fromPath(pemFile, QSsl::Pem);
  if (certs.isEmpty()) return false;
  QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
  conf.addCaCertificates(certs);
  QSslConfiguration::setDefaultConfiguration(conf);
  // Pooled connections keep the TLS settings they were opened with.
  if (shared()) shared()->clearConnectionCache();
  return true;
}

QByteArray Http::encodeForm(const FormFields& fields) {
  QByteArray out;
  for (const auto& [k, v] : fields) {
    if (!out.isEmpty()) out += '&';
    out += QUrl::toPercentEncoding(k) + '=' + QUrl::toPercentEncoding(v);
  }
  return out;
}

QCoro::Task<HttpResult> Http::get(QUrl url, HttpHeaders headers) {
  co_return co_await finish(client()->get(makeRequest(url, headers)));
}

QCoro::Task<HttpResult> Http::head(QUrl url, HttpHeaders headers) {
  co_return co_await finish(client()->head(makeRequest(url, headers)));
}

QCoro::Task<HttpResult> Http::postForm(QUrl url, FormFields fields) {
  QNetworkRequest req = makeRequest(url, {});
  req.setHeader(QNetworkRequest::ContentTypeHeader,
                QByteArrayLiteral("application/x-www-form-urlencoded"));
  co_return co_await finish(client()->post(req, encodeForm(fields)));
}

}  // namespace vireo
