#include "api/url_replacer.h"

#include <QUrl>

#include "model/json_reader.h"
#include "vireo/print.h"

std::optional<EncryptedDomainReplacement> EncryptedDomainReplacement::fromJson(
    const QJsonObject& json, QString* error) {
  model::JsonReader r(json);
  EncryptedDomainReplacement p;
  const std::optional<QString> original = r.optText("original_domain");
  const std::optional<QString> replacement = r.optText("replacement_domain");
  if (!r.failed() && !original) r.fail(QStringLiteral("\"original_domain\": missing"));
  if (!r.failed() && !replacement) r.fail(QStringLiteral("\"replacement_domain\": missing"));
  p.originalDomain = original.value_or(QString());
  p.replacementDomain = replacement.value_or(QString());
  return r.finish(std::move(p), error);
}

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
    const std::optional<QString> replacement =
        original ? _parseDomain(pair.replacementDomain, &error) : std::nullopt;
    if (!original || !replacement) {
      vireo::print(QStringLiteral("Error processing domain pair: ") + error);
      continue;
    }
    vireo::print(QStringLiteral("Decrypted: ") + pair.originalDomain + QStringLiteral(" → ") + *original);
    vireo::print(QStringLiteral("Decrypted: ") + pair.replacementDomain + QStringLiteral(" → ") +
                 *replacement);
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

QString UrlReplacer::replaceDomain(const QString& url) const {
  QUrl parsed(url, QUrl::TolerantMode);
  if (!parsed.isValid()) {
    vireo::print(QStringLiteral("Domain replacement failed: ") + parsed.errorString());
    return url;
  }
  const QString host = parsed.host();
  const std::optional<QString> replacement = replacementFor(host);
  if (!replacement) return url;  // an unmapped host keeps its scheme
  parsed.setScheme(QStringLiteral("http"));
  parsed.setHost(*replacement);
  if (!parsed.isValid()) {
    vireo::print(QStringLiteral("Domain replacement failed: ") + parsed.errorString());
    return url;
  }
  vireo::print(QStringLiteral("Domain replaced: ") + host + QStringLiteral(" → ") + *replacement);
  return parsed.toString(QUrl::FullyEncoded);
}
