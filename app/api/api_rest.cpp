/*
 * Builds request URLs, sends them and returns the raw answers. A content operation describes its
 * path with EndpointBuilder, and get() or post() hands the result to send(), which reads the
 * stored base URL, lets contentUrl() join server, path, token and client id, and then makes the
 * request. Beside the real path each endpoint carries a display form and a list of secrets, from
 * which the printed lines are made. The two service-directory calls bypass send(): they use their
 * own base URL and decode the answer themselves.
 */
#include "api/api_rest.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

#include "config/config.h"
#include "model/json_reader.h"
#include "vireo/preferences.h"
#include "vireo/print.h"

namespace {

const QString kHidden = QStringLiteral("…");

// The base URL's scheme, host and port; none when the base is not of the form
// scheme://host[:port] with an optional "/api/" path.
std::optional<QUrl> serverOf(const QString& base, QString* why) {
  // A base with scheme https, port 8443 and path "/api/" passes and gives scheme, host and port;
  // the same base with path "/api/v2" is refused. The empty text is tested first so that it gets a
  // reason of its own.
  const QUrl url(base, QUrl::StrictMode);
  const QString scheme = url.scheme();
  const QString path = url.path();
  if (base.isEmpty()) {
    *why = QStringLiteral("no base URL");
  } else if (!url.isValid()) {
    *why = url.errorString();
  } else if (scheme != QStringLiteral("https") && scheme != QStringLiteral("http")) {
    *why = QStringLiteral("the base URL is not http or https");
  } else if (url.host().isEmpty()) {
    *why = QStringLiteral("the base URL has no host");
  } else if (!url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment() ||
             !(path.isEmpty() || path == QStringLiteral("/") || path == QStringLiteral("/api") ||
               path == QStringLiteral("/api/"))) {
    *why = QStringLiteral("the base URL is not of the form scheme://host[:port]/api/");
  } else {
    // A fresh URL takes over only the three wanted parts, so the base's own path cannot double the
    // "/api" that contentUrl() adds. port() is -1 when the base names none, and setting -1 leaves
    // the port out.
    QUrl server;
    server.setScheme(scheme);
    server.setHost(url.host(QUrl::FullyEncoded));
    server.setPort(url.port());
    return server;
  }
  return std::nullopt;
}

// `text` with every secret, raw or percent-encoded, left out.
QString withoutSecrets(QString text, const QStringList& secrets) {
  for (const QString& s : secrets) {
    // Replacing an empty text would insert the mark around every character, and a secret can be
    // empty.
    if (s.isEmpty()) continue;
    // The encoded forms go before the raw one: for the secret "5%", replacing the raw text first
    // would turn "5%25" into "…25". Both encodings are needed because encodeSegment() keeps
    // characters such as "@" that the plain call turns into "%40".
    for (const QString& form : {QString::fromLatin1(QUrl::toPercentEncoding(s)),
                                apiRest::encodeSegment(s), s})
      text.replace(form, kHidden);
  }
  return text;
}

// One flag for the whole process, not one per server: after the first warning a change to another
// http server prints no second one.
bool gPlainHttpWarned = false;

// Account data still goes out over http (test and home servers), but not unremarked.
void warnPlainHttp(const QUrl& server) {
  if (gPlainHttpWarned) return;
  gPlainHttpWarned = true;
  const QString host = server.port() < 0 ? server.host() : server.host() + QLatin1Char(':') + QString::number(server.port());
  vireo::print(QStringLiteral("Warning: account data is sent to ") + host +
               QStringLiteral(" over plain http; anyone on the network can read it"));
}

QString directoryUrl(const QString& path) {
  // The paths passed in begin with "/", so trailing slashes of the base are cut to avoid a double
  // one.
  QString base = config::directoryUrl();
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  return base + path;
}

}  // namespace

QString apiRest::encodeSegment(const QString& value) {
  // Sub-delimiters, ":" and "@" may stand in a segment; "/", "?", "#", "%", blanks and
  // everything beyond ASCII may not.
  return QString::fromLatin1(QUrl::toPercentEncoding(value, QByteArrayLiteral("!$&'()*+,;=:@")));
}

// The fixed path is taken as it is, so it must already be encoded and end with "/": each value is
// appended as its segment followed by "/".
apiRest::EndpointBuilder::EndpointBuilder(const char* fixedPath) {
  endpoint_.path = QString::fromLatin1(fixedPath);
  endpoint_.display = endpoint_.path;
}

// An unusable value only clears the valid flag and the chain goes on; send() later refuses the
// endpoint. The flag is never set back, so one bad value spoils the whole endpoint.
apiRest::EndpointBuilder& apiRest::EndpointBuilder::value(const QString& v) {
  // "." and ".." would be read as dot segments that remove path segments, and the URL
  // class will not keep them percent-encoded.
  if (v == QStringLiteral(".") || v == QStringLiteral("..")) endpoint_.valid = false;
  const QString segment = encodeSegment(v) + QLatin1Char('/');
  endpoint_.path += segment;
  endpoint_.display += segment;
  return *this;
}

apiRest::EndpointBuilder& apiRest::EndpointBuilder::value(qint64 v) { return value(QString::number(v)); }

// Does the same as value() for the real path, but the display form gets only the mark. The raw
// value is kept in secrets so that send() can also remove it from error texts.
apiRest::EndpointBuilder& apiRest::EndpointBuilder::secretValue(const QString& v) {
  if (v == QStringLiteral(".") || v == QStringLiteral("..")) endpoint_.valid = false;
  endpoint_.path += encodeSegment(v) + QLatin1Char('/');
  endpoint_.display += kHidden + QLatin1Char('/');
  endpoint_.secrets.append(v);
  return *this;
}

std::optional<QUrl> apiRest::contentUrl(const QString& base, const QString& endpoint, QString* why) {
  QString reason;
  // The reason is gathered in a local string because `why` may be null; the caller's string is
  // written only on failure.
  std::optional<QUrl> url = serverOf(base, &reason);
  if (url) {
    // Strict mode reads the path as already percent-encoded, so a "%2F" inside a value stays part
    // of its segment, and a malformed path leaves the URL invalid for the test below.
    url->setPath(QStringLiteral("/api") + endpoint + encodeSegment(config::accessToken()) +
                     QLatin1Char('/') + encodeSegment(config::clientId()) + QLatin1Char('/'),
                 QUrl::StrictMode);
    // Checked here as well as in the builder, because endpoints given to configUrl() and
    // configPost() never pass through it. Only a whole segment counts: "a..b" is accepted.
    const QStringList segments = endpoint.split(QLatin1Char('/'));
    if (segments.contains(QStringLiteral(".")) || segments.contains(QStringLiteral(".."))) {
      reason = QStringLiteral("a path value cannot stand as one segment");
      url.reset();
    } else if (!endpoint.startsWith(QLatin1Char('/')) || !url->isValid()) {
      reason = QStringLiteral("the endpoint is not a valid path");
      url.reset();
    }
  }
  if (!url && why) *why = reason;
  return url;
}

// send() calls this for each request, so a newly stored base URL takes effect with the next one.
QCoro::Task<QString> apiRest::getStoredUrl() {
  co_return vireo::Preferences::instance().getString(QStringLiteral("api_url")).value_or(QString());
}

// The parameters are taken by value because the coroutine is suspended while the request runs, and
// by then the caller's temporaries are gone.
QCoro::Task<ApiResponse> apiRest::send(bool post, Endpoint endpoint, vireo::FormFields fields, QObject* owner) {
  const QString verb = post ? QStringLiteral("POST ") : QStringLiteral("GET ");
  const QString token = config::accessToken();
  const QString clientId = config::clientId();
  // Token and client id are put in every URL by contentUrl(), so they join the endpoint's own
  // secrets before anything can be printed.
  QStringList secrets = endpoint.secrets;
  secrets << token << clientId;

  const QString base = co_await getStoredUrl();
  // This first text is the reason printed for an endpoint marked invalid, since contentUrl() is
  // then not called to give one.
  QString why = QStringLiteral("a path value cannot stand as one segment");
  const std::optional<QUrl> url = endpoint.valid ? contentUrl(base, endpoint.path, &why) : std::nullopt;
  if (!url) {
    vireo::print(verb + QStringLiteral("no URL for ") + endpoint.display + QStringLiteral(": ") +
                 withoutSecrets(why, secrets));
    co_return std::nullopt;
  }

  // The warning comes before the request goes out, and only for endpoints marked with userData();
  // plain content reads over http stay silent.
  if (endpoint.userData && url->scheme() == QStringLiteral("http")) warnPlainHttp(*url);
  // The printable twin of the URL, with the last two marks standing for token and client id. A
  // password change for user 7 reads "/api/user/password/7/…/…/…/…/" after the server.
  const QString shown = url->adjusted(QUrl::RemovePath).toString(QUrl::FullyEncoded) +
                        QStringLiteral("/api") + endpoint.display + kHidden + QLatin1Char('/') +
                        kHidden + QLatin1Char('/');
  vireo::HttpResult result;
  if (post) result = co_await vireo::Http::postForm(*url, std::move(fields), owner);
  else result = co_await vireo::Http::get(*url, {}, owner);
  if (!result.ok() && !post) {
    // Error texts can quote the whole URL.
    QString error = result.error;
    // The URL may be quoted in its encoded or its readable form, so both are swapped for the
    // printable one. withoutSecrets() then catches secrets quoted outside a complete URL.
    error.replace(url->toString(QUrl::FullyEncoded), shown);
    error.replace(url->toString(), shown);
    vireo::print(withoutSecrets(error, secrets));
  }
  vireo::print(verb + shown);
  co_return std::move(result.response);
}

void apiRest::forgetPlainHttpWarning() { gPlainHttpWarned = false; }

// Not a coroutine itself: it passes on the task of send(), into which the endpoint is moved.
QCoro::Task<ApiResponse> apiRest::get(Endpoint endpoint, QObject* owner) {
  return send(false, std::move(endpoint), {}, owner);
}

QCoro::Task<ApiResponse> apiRest::post(Endpoint endpoint, vireo::FormFields fields, QObject* owner) {
  return send(true, std::move(endpoint), std::move(fields), owner);
}

// The text is used unchanged for both path and display, and nothing is listed as secret. An
// endpoint holding a secret value or the user's data should be made with EndpointBuilder instead,
// which can mark both.
QCoro::Task<ApiResponse> apiRest::configUrl(QString endpoint, QObject* owner) {
  Endpoint e;
  e.path = endpoint;
  e.display = endpoint;
  return get(std::move(e), owner);
}

QCoro::Task<ApiResponse> apiRest::configPost(QString endpoint, vireo::FormFields fields, QObject* owner) {
  Endpoint e;
  e.path = endpoint;
  e.display = endpoint;
  return post(std::move(e), std::move(fields), owner);
}

QCoro::Task<ApiResponse> apiRest::getHomeData(QObject* owner) { return get(EndpointBuilder("/first/").build(), owner); }

// Values follow the fixed path in call order: genre 5, order "a/b" and page 2 give
// "/movie/by/filtres/5/a%2Fb/2/".
QCoro::Task<ApiResponse> apiRest::getMoviesByFiltres(qint64 genreId, QString order, qint64 page, QObject* owner) {
  return get(EndpointBuilder("/movie/by/filtres/").value(genreId).value(order).value(page).build(), owner);
}

QCoro::Task<ApiResponse> apiRest::getSeriesByFiltres(qint64 genreId, QString order, qint64 page, QObject* owner) {
  return get(EndpointBuilder("/serie/by/filtres/").value(genreId).value(order).value(page).build(), owner);
}

// The path wants the category before the country and the page before the order, unlike the
// parameter list and the movie and series paths. Country 3, category 7, order "new" and page 1
// give "/channel/by/filtres/tv/7/3/1/new/".
QCoro::Task<ApiResponse> apiRest::getChannelsByFiltres(qint64 countryId, qint64 categoryId,
                                                       QString order, qint64 page, QObject* owner) {
  return get(EndpointBuilder("/channel/by/filtres/tv/")
                 .value(categoryId)
                 .value(countryId)
                 .value(page)
                 .value(order)
                 .build(), owner);
}

// The ids form one single segment; commas are not encoded, so "4,9" gives "/channel/random/4,9/".
QCoro::Task<ApiResponse> apiRest::getChannelsByCategories(QString categoryIds, QObject* owner) {
  return get(EndpointBuilder("/channel/random/").value(categoryIds).build(), owner);
}

QCoro::Task<ApiResponse> apiRest::getMoviesByActor(qint64 actorId, QObject* owner) {
  return get(EndpointBuilder("/movie/by/actor/").value(actorId).build(), owner);
}

QCoro::Task<ApiResponse> apiRest::getMoviesByGenres(QString genreIds, QObject* owner) {
  return get(EndpointBuilder("/movie/random/").value(genreIds).build(), owner);
}

QCoro::Task<ApiResponse> apiRest::geCastByPoster(qint64 posterId, QObject* owner) {
  return get(EndpointBuilder("/role/by/poster/").value(posterId).build(), owner);
}

QCoro::Task<ApiResponse> apiRest::getSeasonsBySerie(qint64 serieId, QObject* owner) {
  return get(EndpointBuilder("/season/by/serie/").value(serieId).build(), owner);
}

QCoro::Task<ApiResponse> apiRest::getGenres(QObject* owner) { return get(EndpointBuilder("/genre/all/").build(), owner); }

// The query is one segment, so "a/b c" becomes "/search/a%2Fb%20c/". A query of just "." or ".."
// sends no request and gives nothing.
QCoro::Task<ApiResponse> apiRest::searchByQuery(QString query, QObject* owner) {
  return get(EndpointBuilder("/search/").value(query).build(), owner);
}

QCoro::Task<ApiResponse> apiRest::getCategories(QObject* owner) { return get(EndpointBuilder("/category/all/").build(), owner); }

QCoro::Task<ApiResponse> apiRest::getCountries(QObject* owner) { return get(EndpointBuilder("/country/all/").build(), owner); }

QCoro::Task<ApiResponse> apiRest::getCommentsByPoster(qint64 id, QObject* owner) {
  return get(EndpointBuilder("/comments/by/poster/").value(id).build(), owner);
}

QCoro::Task<ApiResponse> apiRest::getCommentsByChannel(qint64 id, QObject* owner) {
  return get(EndpointBuilder("/comments/by/channel/").value(id).build(), owner);
}

QCoro::Task<ApiResponse> apiRest::getReviewsByPoster(qint64 id, QObject* owner) {
  return get(EndpointBuilder("/reviews/by/poster/").value(id).build(), owner);
}

QCoro::Task<ApiResponse> apiRest::getReviewsByChannel(qint64 id, QObject* owner) {
  return get(EndpointBuilder("/reviews/by/channel/").value(id).build(), owner);
}

// The fixed "0" stands before the user id: user 7 gives "/version/check/0/7/".
QCoro::Task<ApiResponse> apiRest::check(qint64 userId, QObject* owner) {
  return get(EndpointBuilder("/version/check/").value(QStringLiteral("0")).value(userId).build(), owner);
}

// Both passwords travel as path segments, so they must go through secretValue() to stay out of the
// printed lines. A password of "." or ".." is refused before any request.
QCoro::Task<ApiResponse> apiRest::changePassword(qint64 userId, QString oldPassword, QString newPassword,
                                                 QObject* owner) {
  return get(EndpointBuilder("/user/password/")
                 .userData()
                 .value(userId)
                 .secretValue(oldPassword)
                 .secretValue(newPassword)
                 .build(),
             owner);
}

// Here and in the posts below, userData() is what makes send() consider the plain-http warning, so
// a new operation that carries the user's data needs it too.
QCoro::Task<ApiResponse> apiRest::loginUser(vireo::FormFields fields, QObject* owner) {
  return post(EndpointBuilder("/user/login/").userData().build(), std::move(fields), owner);
}

QCoro::Task<ApiResponse> apiRest::editProfile(vireo::FormFields fields, QObject* owner) {
  return post(EndpointBuilder("/user/edit/").userData().build(), std::move(fields), owner);
}

QCoro::Task<ApiResponse> apiRest::sendMessage(vireo::FormFields fields, QObject* owner) {
  return post(EndpointBuilder("/support/add/").userData().build(), std::move(fields), owner);
}

QCoro::Task<ApiResponse> apiRest::getSubscriptions(vireo::FormFields fields, QObject* owner) {
  return post(EndpointBuilder("/subscription/user/").userData().build(), std::move(fields), owner);
}

QCoro::Task<ApiResponse> apiRest::addCommentPoster(vireo::FormFields fields, QObject* owner) {
  return post(EndpointBuilder("/comment/poster/add/").userData().build(), std::move(fields), owner);
}

QCoro::Task<ApiResponse> apiRest::addCommentChannel(vireo::FormFields fields, QObject* owner) {
  return post(EndpointBuilder("/comment/channel/add/").userData().build(), std::move(fields), owner);
}

QCoro::Task<ApiResponse> apiRest::addReviewPoster(vireo::FormFields fields, QObject* owner) {
  return post(EndpointBuilder("/rate/poster/add/").userData().build(), std::move(fields), owner);
}

QCoro::Task<ApiResponse> apiRest::addReviewChannel(vireo::FormFields fields, QObject* owner) {
  return post(EndpointBuilder("/rate/channel/add/").userData().build(), std::move(fields), owner);
}

QCoro::Task<ApiResponse> apiRest::addMyList(vireo::FormFields fields, QObject* owner) {
  return post(EndpointBuilder("/add/mylist/").userData().build(), std::move(fields), owner);
}

// Each step that fails returns at once, and the preference is written only after all the checks,
// so a failed request or an unreadable answer leaves the earlier "ip_access" in place.
QCoro::Task<ApiOutcome<bool>> apiRest::checkAndStoreIpAccess(QObject* owner) {
  auto failed = [](const QString& why) {
    return ApiOutcome<bool>{std::nullopt, QStringLiteral("IP check failed: ") + why};
  };
  const vireo::HttpResult result = co_await vireo::Http::get(QUrl(directoryUrl(QStringLiteral("/api/check-ip"))), {}, owner);
  if (!result.ok()) co_return failed(result.error);
  // Only 200 counts as an answer; any other status, even another success code, is a failure.
  if (result.response->statusCode != 200)
    co_return failed(QStringLiteral("Server responded with %1").arg(result.response->statusCode));
  QString why;
  const std::optional<model::JsonDocument> doc = model::JsonDocument::parse(result.response->body, &why);
  if (!doc) co_return failed(why);
  const std::optional<model::JsonObject> object = model::asObject(doc->root());
  if (!object) co_return failed(QStringLiteral("expected an object, got ") + model::kindName(doc->root()));
  model::JsonReader reader(*object);
  // false stands in both for an absent "allowed" and for a failed read. That is why failed() is
  // asked next: otherwise a malformed answer would be stored as a refusal.
  const bool value = reader.optBool("allowed").value_or(false);
  if (reader.failed()) co_return failed(reader.error());
  // When storing fails the answer itself is not returned either, so a successful outcome means
  // that the preference was set.
  if (!vireo::Preferences::instance().setBool(QStringLiteral("ip_access"), value,
                                             vireo::Preferences::Unsaved::KeepEarlier))
    co_return failed(QStringLiteral("could not store the answer"));
  co_return ApiOutcome<bool>{value, QString()};
}

// Works like the address check up to the status test, but the body must decode as a list, and the
// pairs are only returned, not stored.
QCoro::Task<ApiOutcome<QList<EncryptedDomainReplacement>>> apiRest::getEncryptedDomains(QObject* owner) {
  using Outcome = ApiOutcome<QList<EncryptedDomainReplacement>>;
  auto failed = [](const QString& why) {
    return Outcome{std::nullopt, QStringLiteral("API Error: ") + why};
  };
  const vireo::HttpResult result =
      co_await vireo::Http::get(QUrl(directoryUrl(QStringLiteral("/api/domain-replacements"))), {}, owner);
  if (!result.ok()) co_return failed(result.error);
  if (result.response->statusCode != 200)
    co_return failed(QStringLiteral("Failed to load domains: %1").arg(result.response->statusCode));
  QString why;
  std::optional<QList<EncryptedDomainReplacement>> pairs =
      model::decodeListBody<EncryptedDomainReplacement>(result.response->body, &why);
  if (!pairs) co_return failed(why);
  co_return Outcome{std::move(*pairs), QString()};
}

QCoro::Task<bool> apiRest::getStoredAccessStatus() {
  co_return vireo::Preferences::instance().getBool(QStringLiteral("ip_access")).value_or(false);
}
