/*
 * Decodes seasons and episodes from parsed JSON and encodes them again under the same keys. Season
 * hands its list to Episode, which hands its own to Source, so one call on a season covers the
 * whole tree. In both types the outcome of decoding rests with the reader's finish call.
 */
#include "model/season.h"

#include "model/json_reader.h"

std::optional<Episode> Episode::fromJson(const model::JsonObject& json, QString* error) {
  model::JsonReader r(json);
  Episode e;
  e.id = r.optInt("id");
  e.title = r.optText("title");
  e.downloadas = r.optText("downloadas");
  e.playas = r.optText("playas");
  e.description = r.textOrEmpty("description");
  e.duration = r.optText("duration");
  e.image = r.optText("image");
  e.sources = r.requiredList<Source>("sources");
  return r.finish(std::move(e), error);
}

QJsonObject Episode::toJson() const {
  using model::jsonOrNull;
  QJsonObject o;
  o.insert(QStringLiteral("id"), jsonOrNull(id));
  o.insert(QStringLiteral("title"), jsonOrNull(title));
  o.insert(QStringLiteral("downloadas"), jsonOrNull(downloadas));
  o.insert(QStringLiteral("playas"), jsonOrNull(playas));
  // description is a plain string with no empty state, so unlike its neighbours it needs no
  // jsonOrNull.
  o.insert(QStringLiteral("description"), description);
  o.insert(QStringLiteral("duration"), jsonOrNull(duration));
  o.insert(QStringLiteral("image"), jsonOrNull(image));
  o.insert(QStringLiteral("sources"), model::toJsonArray(sources));
  return o;
}

std::optional<Season> Season::fromJson(const model::JsonObject& json, QString* error) {
  model::JsonReader r(json);
  Season s;
  s.id = r.optInt("id");
  s.title = r.optText("title");
  s.episodes = r.listOrEmpty<Episode>("episodes");
  return r.finish(std::move(s), error);
}

QJsonObject Season::toJson() const {
  using model::jsonOrNull;
  QJsonObject o;
  o.insert(QStringLiteral("id"), jsonOrNull(id));
  o.insert(QStringLiteral("title"), jsonOrNull(title));
  // Keeps list order, which matters because equality compares episodes position by position.
  o.insert(QStringLiteral("episodes"), model::toJsonArray(episodes));
  return o;
}
