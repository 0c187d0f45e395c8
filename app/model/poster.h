#pragma once
// A movie or a series, and the genres that group them.
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

#include "model/json_types.h"

#include "model/source.h"

class Poster;

class Genre {
 public:
  std::optional<qint64> id;
  std::optional<QString> title;
  QList<Poster> posters;

  static std::optional<Genre> fromJson(const model::JsonObject& json, QString* error = nullptr);
  QJsonObject toJson() const;

  bool operator==(const Genre&) const;
};

class Poster {
 public:
  std::optional<qint64> id;
  std::optional<QString> title;
  std::optional<QString> type;  // "serie" marks a series
  std::optional<QString> label;
  std::optional<QString> sublabel;
  double imdb = 0.0;
  std::optional<QString> downloadas;
  std::optional<bool> comment;  // whether comments are open
  std::optional<QString> playas;
  QString description;
  std::optional<QString> classification;
  std::optional<qint64> year;
  std::optional<QString> duration;
  double rating = 0.0;
  std::optional<QString> image;
  std::optional<QString> cover;
  std::optional<Source> trailer;
  QList<Genre> genres;
  QList<Source> sources;

  static std::optional<Poster> fromJson(const model::JsonObject& json, QString* error = nullptr);
  QJsonObject toJson() const;

  // " • " + title for each genre, run together; none when a genre has no title.
  std::optional<QString> getGenresList() const;

  bool operator==(const Poster&) const = default;
};
