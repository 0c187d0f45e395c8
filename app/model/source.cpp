/*
 * Decodes one playable link and encodes it again, for the records that hold sources. The two
 * directions differ by one key, as toJson also writes kind.
 */
#include "model/source.h"

#include "model/json_reader.h"

std::optional<Source> Source::fromJson(const model::JsonObject& json, QString* error) {
  model::JsonReader r(json);
  Source s;
  s.id = r.optInt("id");
  s.type = r.optText("type");
  s.title = r.optText("title");
  s.quality = r.optText("quality");
  s.size = r.optText("size");
  s.premium = r.optText("premium");
  s.external = r.optBool("external");
  s.url = r.optText("url");
  // kind is still unset here, so a source that had one does not equal its copy read back from
  // toJson.
  return r.finish(std::move(s), error);
}

QJsonObject Source::toJson() const {
  using model::jsonOrNull;
  QJsonObject o;
  o.insert(QStringLiteral("id"), jsonOrNull(id));
  o.insert(QStringLiteral("type"), jsonOrNull(type));
  o.insert(QStringLiteral("title"), jsonOrNull(title));
  o.insert(QStringLiteral("quality"), jsonOrNull(quality));
  o.insert(QStringLiteral("size"), jsonOrNull(size));
  o.insert(QStringLiteral("kind"), jsonOrNull(kind));
  o.insert(QStringLiteral("premium"), jsonOrNull(premium));
  // Has three states: true, false and unset.
  o.insert(QStringLiteral("external"), jsonOrNull(external));
  o.insert(QStringLiteral("url"), jsonOrNull(url));
  return o;
}
