#pragma once
// The one client of the chosen service's content server, plus the service-directory
// operations of the address check and the domain-replacement list.
//
// Content operations give the answer with any status, or nothing when no URL could be
// built or the request failed; nothing is thrown, cached, retried or decoded here.
// `owner` is the screen state a read is for: closing its screen cancels the request.
// Writes take none: what the user sent goes through even when the page closes.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>
#include <qcoro/qcorotask.h>

#include "api/url_replacer.h"
#include "vireo/http.h"

using ApiResponse = std::optional<vireo::HttpResponse>;

// Either a value or the failure's message.
template <class T>
struct ApiOutcome {
  std::optional<T> value;
  QString error;
  bool ok() const { return value.has_value(); }
};

class apiRest {
 public:
  // The preference "api_url", "" when absent.
  static QCoro::Task<QString> getStoredUrl();

  // `endpoint` is an already percent-encoded path that begins and ends with "/"
  // ("/first/"); the access token and client identifier are appended to it.
  static QCoro::Task<ApiResponse> configUrl(QString endpoint, QObject* owner = nullptr);
  static QCoro::Task<ApiResponse> configPost(QString endpoint, vireo::FormFields fields, QObject* owner = nullptr);

  static QCoro::Task<ApiResponse> getHomeData(QObject* owner = nullptr);
  static QCoro::Task<ApiResponse> getMoviesByFiltres(qint64 genreId, QString order, qint64 page, QObject* owner = nullptr);
  static QCoro::Task<ApiResponse> getSeriesByFiltres(qint64 genreId, QString order, qint64 page, QObject* owner = nullptr);
  static QCoro::Task<ApiResponse> getChannelsByFiltres(qint64 countryId, qint64 categoryId,
                                                       QString order, qint64 page, QObject* owner = nullptr);
  static QCoro::Task<ApiResponse> getChannelsByCategories(QString categoryIds, QObject* owner = nullptr);
  static QCoro::Task<ApiResponse> getMoviesByActor(qint64 actorId, QObject* owner = nullptr);
  static QCoro::Task<ApiResponse> getMoviesByGenres(QString genreIds, QObject* owner = nullptr);
  static QCoro::Task<ApiResponse> geCastByPoster(qint64 posterId, QObject* owner = nullptr);
  static QCoro::Task<ApiResponse> getSeasonsBySerie(qint64 serieId, QObject* owner = nullptr);
  static QCoro::Task<ApiResponse> getGenres(QObject* owner = nullptr);
  static QCoro::Task<ApiResponse> searchByQuery(QString query, QObject* owner = nullptr);
  static QCoro::Task<ApiResponse> getCategories(QObject* owner = nullptr);
  static QCoro::Task<ApiResponse> getCountries(QObject* owner = nullptr);
  static QCoro::Task<ApiResponse> getCommentsByPoster(qint64 id, QObject* owner = nullptr);
  static QCoro::Task<ApiResponse> getCommentsByChannel(qint64 id, QObject* owner = nullptr);
  static QCoro::Task<ApiResponse> getReviewsByPoster(qint64 id, QObject* owner = nullptr);
  static QCoro::Task<ApiResponse> getReviewsByChannel(qint64 id, QObject* owner = nullptr);
  static QCoro::Task<ApiResponse> check(qint64 userId, QObject* owner = nullptr);
  static QCoro::Task<ApiResponse> changePassword(qint64 userId, QString oldPassword, QString newPassword,
                                                 QObject* owner = nullptr);
  static QCoro::Task<ApiResponse> loginUser(vireo::FormFields fields, QObject* owner = nullptr);
  static QCoro::Task<ApiResponse> editProfile(vireo::FormFields fields, QObject* owner = nullptr);
  static QCoro::Task<ApiResponse> sendMessage(vireo::FormFields fields, QObject* owner = nullptr);
  static QCoro::Task<ApiResponse> getSubscriptions(vireo::FormFields fields, QObject* owner = nullptr);
  static QCoro::Task<ApiResponse> addCommentPoster(vireo::FormFields fields, QObject* owner = nullptr);
  static QCoro::Task<ApiResponse> addCommentChannel(vireo::FormFields fields, QObject* owner = nullptr);
  static QCoro::Task<ApiResponse> addReviewPoster(vireo::FormFields fields, QObject* owner = nullptr);
  static QCoro::Task<ApiResponse> addReviewChannel(vireo::FormFields fields, QObject* owner = nullptr);
  static QCoro::Task<ApiResponse> addMyList(vireo::FormFields fields, QObject* owner = nullptr);

  // Service directory. Asks whether this client may use domain replacement and stores
  // the answer under "ip_access"; failures read "IP check failed: ...".
  QCoro::Task<ApiOutcome<bool>> checkAndStoreIpAccess(QObject* owner = nullptr);
  // The domain-replacement pairs; failures read "API Error: ...".
  QCoro::Task<ApiOutcome<QList<EncryptedDomainReplacement>>> getEncryptedDomains(QObject* owner = nullptr);
  // The preference "ip_access", false when absent.
  static QCoro::Task<bool> getStoredAccessStatus();

  // An endpoint built from fixed segments and values, each value one percent-encoded
  // segment. `display` is the same path with the secret values left out.
  struct Endpoint {
    QString path;
    QString display;
    bool valid = true;  // false when a value cannot stand as one segment
    QStringList secrets;
    bool userData = false;  // an account or write operation: it carries the user's data
  };
  class EndpointBuilder {
   public:
    explicit EndpointBuilder(const char* fixedPath);  // e.g. "/movie/by/filtres/"
    EndpointBuilder& value(const QString& v);
    EndpointBuilder& value(qint64 v);
    EndpointBuilder& secretValue(const QString& v);
    EndpointBuilder& userData() {
      endpoint_.userData = true;
      return *this;
    }
    Endpoint build() const { return endpoint_; }

   private:
    Endpoint endpoint_;
  };
  // A value as one path segment: everything a segment does not allow is encoded.
  static QString encodeSegment(const QString& value);

  // The request URL of an encoded endpoint on the server of `base`: the base's own
  // scheme, host and port, then "/api" + endpoint + token + "/" + client id + "/".
  // None, with the reason, when the base is not scheme://host[:port] with an optional
  // "/api/" path, or the endpoint is not a valid encoded path.
  static std::optional<QUrl> contentUrl(const QString& base, const QString& endpoint,
                                        QString* why = nullptr);

  // The first account or write operation of a run over plain http prints one warning;
  // this forgets that it was printed (tests).
  static void forgetPlainHttpWarning();

  static QCoro::Task<ApiResponse> get(Endpoint endpoint, QObject* owner = nullptr);
  static QCoro::Task<ApiResponse> post(Endpoint endpoint, vireo::FormFields fields, QObject* owner = nullptr);

 private:
  static QCoro::Task<ApiResponse> send(bool post, Endpoint endpoint, vireo::FormFields fields, QObject* owner = nullptr);
};
