#pragma once
// A home carousel item, and the whole front-page answer ("/first/") that holds them.
#include <QByteArrayView>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

#include "model/json_types.h"

#include "model/channel.h"
#include "model/poster.h"

class Slide {
 public:
  std::optional<QString> title;
  std::optional<QString> image;
  std::optional<Poster> poster;
  std::optional<Channel> channel;

  static std::optional<Slide> fromJson(const model::JsonObject& json, QString* error = nullptr);
  bool operator==(const Slide&) const = default;
};

// The front page: slides, live channels and genres with their posters. Absent or null
// lists are empty; any bad element fails the whole answer.
class HomeData {
 public:
  QList<Slide> slides;
  QList<Channel> channels;
  QList<Genre> genres;

  static std::optional<HomeData> fromJson(const model::JsonObject& json, QString* error = nullptr);
  // The body of a "/first/" answer.
  static std::optional<HomeData> fromBody(QByteArrayView body, QString* error = nullptr);
};
