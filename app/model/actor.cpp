/*
 * Builds a cast member by passing one JSON object through a JsonReader, whose finish call settles
 * whether the caller gets the record or none.
 */
#include "model/actor.h"

#include "model/json_reader.h"

std::optional<Actor> Actor::fromJson(const model::JsonObject& json, QString* error) {
  model::JsonReader r(json);
  Actor a;
  a.id = r.optInt("id");
  a.name = r.optText("name");
  a.type = r.optText("type");
  a.role = r.optText("role");
  a.image = r.optText("image");
  a.born = r.optText("born");
  a.height = r.optText("height");
  a.bio = r.optText("bio");
  return r.finish(std::move(a), error);
}
