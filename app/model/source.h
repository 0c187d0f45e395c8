#pragma once
// One playable link of a movie, episode or channel.
#include <QJsonObject>
#include <QString>
#include <optional>

#include "model/json_types.h"

class Source {
 public:
  std::optional<qint64> id;
  std::optional<QString> type;  // "youtube" and "embed" open in the system browser
  std::optional<QString> title;
  std::optional<QString> quality;
  std::optional<QString> size;
  std::optional<QString> kind;     // never read from JSON, written by toJson
  std::optional<QString> premium;  // "2" and "3" mark premium sources
  std::optional<bool> external;
  std::optional<QString> url;

  static std::optional<Source> fromJson(const model::JsonObject& json, QString* error = nullptr);
  QJsonObject toJson() const;

  bool operator==(const Source&) const = default;
};
