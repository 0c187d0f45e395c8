/*
 * Plain value records: a season owns its episodes and an episode owns its sources, so copying or
 * comparing a season takes in everything below it.
 */
#pragma once
// The seasons of a series and their episodes.
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

#include "model/json_types.h"

#include "model/source.h"

class Episode {
 public:
  std::optional<qint64> id;
  std::optional<QString> title;
  std::optional<QString> downloadas;
  std::optional<QString> playas;
  // Not optional: a missing description cannot be told from an empty one.
  QString description;
  std::optional<QString> duration;
  std::optional<QString> image;
  QList<Source> sources;

  static std::optional<Episode> fromJson(const model::JsonObject& json, QString* error = nullptr);
  QJsonObject toJson() const;

  // Compares every field, so a new member joins the comparison by itself.
  bool operator==(const Episode&) const = default;
};

class Season {
 public:
  std::optional<qint64> id;
  std::optional<QString> title;
  QList<Episode> episodes;

  static std::optional<Season> fromJson(const model::JsonObject& json, QString* error = nullptr);
  QJsonObject toJson() const;

  bool operator==(const Season&) const = default;
};
