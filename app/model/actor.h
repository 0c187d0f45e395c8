/*
 * Holds a cast member as optional values, so a detail without a value stays distinct from an empty
 * text or a zero id.
 */
#pragma once
// One member of a title's cast.
#include <QJsonObject>
#include <QString>
#include <optional>

#include "model/json_types.h"

class Actor {
 public:
  std::optional<qint64> id;
  std::optional<QString> name;
  std::optional<QString> type;
  std::optional<QString> role;
  std::optional<QString> image;
  std::optional<QString> born;
  std::optional<QString> height;
  std::optional<QString> bio;

  static std::optional<Actor> fromJson(const model::JsonObject& json, QString* error = nullptr);
  bool operator==(const Actor&) const = default;
};
