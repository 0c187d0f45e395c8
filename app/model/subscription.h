/*
 * A read-only view of a subscription: price, dates and state stay text as received, so callers
 * must parse them before calculating or ordering.
 */
#pragma once
// One of the user's subscriptions.
#include <QJsonObject>
#include <QString>
#include <optional>

#include "model/json_types.h"

class Subscription {
 public:
  std::optional<QString> price;
  std::optional<QString> date;
  std::optional<QString> expired;
  std::optional<QString> state;
  std::optional<QString> pack;

  static std::optional<Subscription> fromJson(const model::JsonObject& json, QString* error = nullptr);
  bool operator==(const Subscription&) const = default;
};
