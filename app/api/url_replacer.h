#pragma once
// Stream-host replacement: the service directory's host pairs as a map, and the rewrite
// of a stream URL's host through it.
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

#include "model/json_types.h"

// One pair of the service directory's list; values are used exactly as received.
class EncryptedDomainReplacement {
 public:
  QString originalDomain;     // "original_domain"
  QString replacementDomain;  // "replacement_domain"

  static std::optional<EncryptedDomainReplacement> fromJson(const model::JsonObject& json,
                                                            QString* error = nullptr);
  bool operator==(const EncryptedDomainReplacement&) const = default;
};

class UrlReplacer {
 public:
  // Original host to replacement host, in the order the hosts were first seen.
  using DomainMap = QList<QPair<QString, QString>>;

  explicit UrlReplacer(const QList<EncryptedDomainReplacement>& pairs);

  // `url` with a mapped host replaced and its scheme set to "http"; any other URL is
  // given back as it is.
  QString replaceDomain(const QString& url) const;

  const DomainMap& domainMap() const { return map_; }
  std::optional<QString> replacementFor(const QString& host) const;

  static DomainMap _createDomainMap(const QList<EncryptedDomainReplacement>& pairs);
  // The host of a URL, or of "http://" + value for a bare host name; none, with the
  // reason, when there is no host.
  static std::optional<QString> _parseDomain(const QString& value, QString* error = nullptr);

 private:
  DomainMap map_;
};
