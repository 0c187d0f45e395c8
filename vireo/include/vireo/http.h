#pragma once
// HTTP for the application: GET, HEAD and form POST through clients made by the
// process-wide factory, to web addresses only (anything else fails at once, unsent). A request that makes no progress for 30 s fails, and so does
// an answer larger than 64 MiB. A request made for an owner (a screen's state) is
// cancelled when its owner closes or goes.
#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPair>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vireo {

// `text` as a web address, or none. A web address is http or https (the scheme in any
// casing; it comes back in lower case, the rest as written), begins with its scheme (no
// white space before it), names a host and holds no control character. A path, "file:",
// "data:", "ftp:" and every other scheme are none: what the server names is only ever
// fetched over the network, never opened on this machine.
std::optional<QString> webAddress(const QString& text);

struct HttpResponse {
  int statusCode = 0;
  QByteArray body;
  QList<QPair<QByteArray, QByteArray>> headers;
  QString text() const { return QString::fromUtf8(body); }
  QByteArray header(const QByteArray& name) const;
};

// Either an answer (any status) or the failure's text.
struct HttpResult {
  std::optional<HttpResponse> response;
  QString error;
  // The failure is the server's certificate, which is not trusted (unknown issuer,
  // expired, made for another host); `error` keeps the TLS reason.
  bool untrustedCertificate = false;
  bool ok() const { return response.has_value(); }
};

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;
using FormFields = QList<QPair<QString, QString>>;

class Http {
 public:
  static constexpr int kNoProgressTimeoutMs = 30000;
  // A larger answer is stopped while it arrives and reads as a failure.
  static constexpr qint64 kMaxBodyBytes = qint64(64) * 1024 * 1024;
  static QString tooLargeMessage();
  static QString cancelledMessage();
  // The failure of a request to anything but a web address.
  static QString notWebMessage();

  // Holds `reply` to the answer cap: it is aborted as soon as its announced length or
  // the bytes that arrived pass kMaxBodyBytes. answerTooLarge() tells when it was.
  static void capAnswer(QNetworkReply* reply);
  static bool answerTooLarge(const QNetworkReply* reply);

  // Aborts every running request made for `owner` or for an object inside it; their
  // awaiting coroutines resume at once with cancelledMessage(). Requests asked for
  // afterwards on behalf of `owner` (or inside it) fail at once without being sent.
  // A screen's state calls it when its screen closes; an owner's destruction does the same.
  static void cancelRequestsOf(QObject* owner);

  // The factory makes the client every request goes through; installed at start-up.
  using Factory = std::function<QNetworkAccessManager*()>;
  static void setClientFactory(Factory factory);
  static QNetworkAccessManager* client();

  // Requests to an origin (scheme, host and port) for which `filter` says yes go out one
  // at a time, each once the one before it has ended, so that they share one kept-alive
  // connection: for short answers, waiting for the connection costs less than opening a
  // new one (its TCP and TLS handshakes). They still resume their callers independently.
  // The filter is asked on every request; an empty one keeps no origin to one connection.
  using OriginFilter = std::function<bool(const QUrl&)>;
  static void setOneConnectionFor(OriginFilter filter);

  // Adds the certificates of `pemFile` to the trusted roots of every later TLS
  // connection (a test or demo setting). Returns false when none could be read. While the
  // TLS library still loads (prepareTlsEarly), the file is read at once and its
  // certificates taken once the library is up; requests asked for meanwhile wait for them.
  static bool trustExtraCa(const QString& pemFile);
  // Tests: as while the TLS library loads on its worker.
  static void setTlsLoadingForTesting(bool loading);

  // Loads the TLS library and its back end on a worker, once, so that the first secure
  // request or certificate read on the UI thread does not wait for that load.
  static void prepareTlsEarly();

  // Opens a connection to the origin of `url` (with its TLS handshake for https) through
  // the shared client, for requests that follow soon: they go over it instead of waiting
  // for a new one. Nothing is sent; a failed connection leaves the requests to fail as
  // they would anyway.
  static void preconnect(const QUrl& url);

  // "key=value&..." with every key and value percent-encoded ("+" included).
  static QByteArray encodeForm(const FormFields& fields);

  static QCoro::Task<HttpResult> get(QUrl url, HttpHeaders headers = {}, QObject* owner = nullptr);
  static QCoro::Task<HttpResult> head(QUrl url, HttpHeaders headers = {}, QObject* owner = nullptr);
  static QCoro::Task<HttpResult> postForm(QUrl url, FormFields fields, QObject* owner = nullptr);
};

}  // namespace vireo
