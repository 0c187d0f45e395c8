/*
 * Builds genres and posters from parsed JSON and writes them back as Qt JSON objects. Decoding
 * passes each key to a JsonReader, whose finish call yields the record or nothing; encoding writes
 * the same keys again. The two types nest, a genre holding posters and a poster holding genres, so
 * both directions recurse as deep as the data goes.
 */
#include "model/poster.h"

#include <QJsonArray>

#include "model/json_reader.h"

std::optional<Genre> Genre::fromJson(const model::JsonObject& json, QString* error) {
  model::JsonReader r(json);
  Genre g;
  g.id = r.optInt("id");
  g.title = r.optText("title");
  g.posters = r.listOrEmpty<Poster>("posters");
  // The reads above are not checked one by one: finish takes the filled record and settles whether
  // the caller gets it.
  return r.finish(std::move(g), error);
}

QJsonObject Genre::toJson() const {
  using model::jsonOrNull;
  QJsonObject o;
  o.insert(QStringLiteral("id"), jsonOrNull(id));
  o.insert(QStringLiteral("title"), jsonOrNull(title));
  o.insert(QStringLiteral("posters"), model::toJsonArray(posters));
  return o;
}

// Out of line: Poster must be complete to compare the lists.
bool Genre::operator==(const Genre& other) const {
  // Each poster compares its own genres in turn, so the cost grows with the nesting.
  return id == other.id && title == other.title && posters == other.posters;
}

std::optional<Poster> Poster::fromJson(const model::JsonObject& json, QString* error) {
  model::JsonReader r(json);
  Poster p;
  p.id = r.optInt("id");
  p.title = r.optText("title");
  p.type = r.optText("type");
  p.label = r.optText("label");
  p.sublabel = r.optText("sublabel");
  p.imdb = r.rating("imdb");
  p.downloadas = r.optText("downloadas");
  p.comment = r.optBool("comment");
  p.playas = r.optText("playas");
  p.description = r.textOrEmpty("description");
  p.classification = r.optText("classification");
  p.year = r.optInt("year");
  p.duration = r.optText("duration");
  p.rating = r.rating("rating");
  p.image = r.optText("image");
  p.cover = r.optText("cover");
  p.trailer = r.optRecord<Source>("trailer");
  p.genres = r.listOrEmpty<Genre>("genres");
  p.sources = r.requiredList<Source>("sources");
  return r.finish(std::move(p), error);
}

QJsonObject Poster::toJson() const {
  using model::jsonOrNull;
  QJsonObject o;
  o.insert(QStringLiteral("id"), jsonOrNull(id));
  o.insert(QStringLiteral("title"), jsonOrNull(title));
  o.insert(QStringLiteral("type"), jsonOrNull(type));
  o.insert(QStringLiteral("label"), jsonOrNull(label));
  o.insert(QStringLiteral("sublabel"), jsonOrNull(sublabel));
  // imdb, rating and description have no empty state, so they are written directly instead of
  // through jsonOrNull.
  o.insert(QStringLiteral("imdb"), imdb);
  o.insert(QStringLiteral("downloadas"), jsonOrNull(downloadas));
  o.insert(QStringLiteral("comment"), jsonOrNull(comment));
  o.insert(QStringLiteral("playas"), jsonOrNull(playas));
  o.insert(QStringLiteral("description"), description);
  o.insert(QStringLiteral("classification"), jsonOrNull(classification));
  o.insert(QStringLiteral("year"), jsonOrNull(year));
  o.insert(QStringLiteral("duration"), jsonOrNull(duration));
  o.insert(QStringLiteral("rating"), rating);
  o.insert(QStringLiteral("image"), jsonOrNull(image));
  o.insert(QStringLiteral("cover"), jsonOrNull(cover));
  // A default QJsonValue is null, so a poster without a trailer still carries the key.
  o.insert(QStringLiteral("trailer"), trailer ? QJsonValue(trailer->toJson()) : QJsonValue());
  o.insert(QStringLiteral("genres"), model::toJsonArray(genres));
  o.insert(QStringLiteral("sources"), model::toJsonArray(sources));
  return o;
}

// Genres titled "Drama" and "War" give " • Drama • War", with a separator in front as well. An
// empty genre list gives an empty string, not none.
std::optional<QString> Poster::getGenresList() const {
  QString out;
  for (const Genre& g : genres) {
    if (!g.title) return std::nullopt;
    out += QStringLiteral(" • ") + *g.title;
  }
  return out;
}
