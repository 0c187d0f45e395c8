#pragma once
// A live channel with the categories and countries that the live-TV filters use.
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

#include "model/json_types.h"

#include "model/source.h"

class Category {
 public:
  std::optional<qint64> id;  // 0 means all
  std::optional<QString> title;

  static std::optional<Category> fromJson(const model::JsonObject& json, QString* error = nullptr);
  bool operator==(const Category&) const = default;
};

class Country {
 public:
  std::optional<qint64> id;  // 0 means all
  std::optional<QString> title;
  std::optional<QString> image;

  static std::optional<Country> fromJson(const model::JsonObject& json, QString* error = nullptr);
  bool operator==(const Country&) const = default;
};

class Channel {
 public:
  std::optional<qint64> id;
  std::optional<QString> title;
  std::optional<bool> comment;
  QString description;
  std::optional<QString> classification;
  std::optional<QString> duration;
  double rating = 0.0;
  std::optional<QString> image;
  std::optional<QString> website;
  QList<Category> categories;
  QList<Country> countries;
  QList<Source> sources;

  static std::optional<Channel> fromJson(const model::JsonObject& json, QString* error = nullptr);

  // " • " + title for each category, run together; none when a category has no title.
  std::optional<QString> getCategoriesList() const;

  bool operator==(const Channel&) const = default;
};
