/*
 * Swaps the host of a URL according to a list of domain pairs. The constructor reduces both sides
 * of each pair to a bare host and stores them in a map; replaceDomain() reduces the URL to its
 * host in the same way, looks it up and rewrites the text. Pairs that cannot be read are skipped,
 * and a URL that cannot be rewritten comes back unchanged, so callers have no error to handle.
 */
#include "api/url_replacer.h"

#include <QUrl>

#include "model/json_reader.h"
#include "vireo/print.h"

std::optional<EncryptedDomainReplacement> EncryptedDomainReplacement::fromJson(
    const model::JsonObject& json, QString* error) {
  model::JsonReader r(json);
  EncryptedDomainReplacement p;
  const std::optional<QString> original = r.optText("original_domain");
  const std::optional<QString> replacement = r.optText("replacement_domain");
  // A field is reported missing only if no failure is noted yet, so the first error is the one
  // kept.
  if (!r.failed() && !original) r.fail(QStringLiteral("\"original_domain\": missing"));
  if (!r.failed() && !replacement) r.fail(QStringLiteral("\"replacement_domain\": missing"));
  p.originalDomain = original.value_or(QString());
  p.replacementDomain = replacement.value_or(QString());
  return r.finish(std::move(p), error);
}

// The result is the host alone, lower-cased by QUrl, so "Old:8080" gives "old"; a port or path in
// a pair has no effect.
std::optional<QString> UrlReplacer::_parseDomain(const QString& value, QString* error) {
  // Only a value with "://" names a scheme: "host:8080" is a host with a port.
  const QString text = value.contains(QStringLiteral("://")) ? value : QStringLiteral("http://") + value;
  const QUrl url(text, QUrl::TolerantMode);
  if (!url.isValid()) {
    if (error) *error = url.errorString();
    return std::nullopt;
  }
  if (url.host().isEmpty()) {
    if (error) *error = QStringLiteral("no host in \"%1\"").arg(value);
    return std::nullopt;
  }
  return url.host();
}

UrlReplacer::DomainMap UrlReplacer::_createDomainMap(const QList<EncryptedDomainReplacement>& pairs) {
  DomainMap map;
  for (const EncryptedDomainReplacement& pair : pairs) {
    QString error;
    const std::optional<QString> original = _parseDomain(pair.originalDomain, &error);
    // The replacement is parsed only if the original was, so `error` holds the reason of the side
    // that failed first.
    const std::optional<QString> replacement =
        original ? _parseDomain(pair.replacementDomain, &error) : std::nullopt;
    if (!original || !replacement) {
      vireo::print(QStringLiteral("Error processing domain pair: ") + error);
      continue;
    }
    vireo::print(QStringLiteral("Decrypted: ") + pair.originalDomain + QStringLiteral(" → ") + *original);
    vireo::print(QStringLiteral("Decrypted: ") + pair.replacementDomain + QStringLiteral(" → ") +
                 *replacement);
    // A host listed twice keeps one entry and the later pair wins: old → a followed by old → b
    // leaves old → b. Lookups can therefore stop at the first match.
    auto it = std::find_if(map.begin(), map.end(), [&](const auto& e) { return e.first == *original; });
    if (it != map.end()) it->second = *replacement;
    else map.append({*original, *replacement});
  }
  return map;
}

UrlReplacer::UrlReplacer(const QList<EncryptedDomainReplacement>& pairs) : map_(_createDomainMap(pairs)) {
  vireo::print(QStringLiteral("Domain Replacement Map:"));
  for (const auto& [original, replacement] : map_)
    vireo::print(original + QStringLiteral(" → ") + replacement);
}

std::optional<QString> UrlReplacer::replacementFor(const QString& host) const {
  for (const auto& [original, replacement] : map_)
    if (original == host) return replacement;
  return std::nullopt;
}

namespace {
// `url` with the scheme "http" and `host` in place of its own, every other character as
// it was: stream links are often signed over the exact bytes of their path and query, and
// the URL class would re-encode them (%7e becomes ~). None when there is no authority.
std::optional<QString> withHost(const QString& url, const QString& host) {
  // Nothing but the host and scheme may change, so the text is cut by position. With the authority
  // "u:p@old:8080", the host runs from 4 to 7, and the new host goes between "u:p@" and ":8080".
  const qsizetype schemeEnd = url.indexOf(QStringLiteral("://"));
  if (schemeEnd <= 0) return std::nullopt;
  const qsizetype authorityStart = schemeEnd + 3;
  qsizetype authorityEnd = authorityStart;
  while (authorityEnd < url.size() && !QStringView(u"/?#").contains(url.at(authorityEnd))) ++authorityEnd;
  const QStringView authority = QStringView(url).mid(authorityStart, authorityEnd - authorityStart);
  // Without an "@" the search gives -1, so the host starts at 0. The last "@" is the one that ends
  // the user part.
  const qsizetype hostStart = authority.lastIndexOf(QLatin1Char('@')) + 1;
  qsizetype hostEnd;
  // An IPv6 host contains colons itself, so its end is the closing bracket and not the first
  // colon.
  if (hostStart < authority.size() && authority.at(hostStart) == QLatin1Char('[')) {
    hostEnd = authority.indexOf(QLatin1Char(']'), hostStart);
    if (hostEnd < 0) return std::nullopt;
    ++hostEnd;
  } else {
    hostEnd = authority.indexOf(QLatin1Char(':'), hostStart);
    if (hostEnd < 0) hostEnd = authority.size();
  }
  // toAce() gives an empty result for an IPv6 address, which is then used as it stands.
  // QUrl::host() returns such addresses without brackets, so they are put back.
  QString encodedHost = QString::fromLatin1(QUrl::toAce(host));
  if (encodedHost.isEmpty()) encodedHost = host;
  if (encodedHost.contains(QLatin1Char(':'))) encodedHost = QLatin1Char('[') + encodedHost + QLatin1Char(']');
  return QStringLiteral("http://") + authority.left(hostStart).toString() + encodedHost +
         authority.mid(hostEnd).toString() + url.mid(authorityEnd);
}
}  // namespace

QString UrlReplacer::replaceDomain(const QString& url) const {
  const QUrl parsed(url, QUrl::TolerantMode);
  if (!parsed.isValid()) {
    vireo::print(QStringLiteral("Domain replacement failed: ") + parsed.errorString());
    return url;
  }
  const QString host = parsed.host();
  // The map is consulted once and the result is not looked up again: with a → b and b → c, a URL
  // on a goes to b.
  const std::optional<QString> replacement = replacementFor(host);
  if (!replacement) return url;  // an unmapped host keeps its scheme
  const std::optional<QString> replaced = withHost(url, *replacement);
  // The new text was put together by hand, so it is parsed again before it is returned. A missing
  // result becomes an empty URL here and fails the test below.
  const QUrl check(replaced.value_or(QString()), QUrl::TolerantMode);
  if (!replaced || !check.isValid() || check.host().isEmpty()) {
    vireo::print(QStringLiteral("Domain replacement failed: ") +
                 (replaced ? check.errorString() : QStringLiteral("no host in the address")));
    return url;
  }
  vireo::print(QStringLiteral("Domain replaced: ") + host + QStringLiteral(" → ") + *replacement);
  return *replaced;
}
