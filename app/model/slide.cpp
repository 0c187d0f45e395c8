/*
 * Decodes the front page and its slides. HomeData::fromBody starts from raw bytes and names
 * HomeData as the record to decode, while the nested lists lead on to Slide, Channel and Genre.
 */
#include "model/slide.h"

#include "model/json_reader.h"

std::optional<Slide> Slide::fromJson(const model::JsonObject& json, QString* error) {
  model::JsonReader r(json);
  Slide s;
  // Slide has no field for id, type or url; these calls only check the values.
  r.expectIntOrNone("id");
  s.title = r.optText("title");
  r.expectTextOrNone("type");
  s.image = r.optText("image");
  r.expectTextOrNone("url");
  s.poster = r.optRecord<Poster>("poster");
  s.channel = r.optRecord<Channel>("channel");
  (void)r.optRecord<Genre>("genre");  // checked, not kept
  return r.finish(std::move(s), error);
}

std::optional<HomeData> HomeData::fromJson(const model::JsonObject& json, QString* error) {
  model::JsonReader r(json);
  HomeData h;
  h.slides = r.listOrEmpty<Slide>("slides");
  h.channels = r.listOrEmpty<Channel>("channels");
  h.genres = r.listOrEmpty<Genre>("genres");
  return r.finish(std::move(h), error);
}

std::optional<HomeData> HomeData::fromBody(QByteArrayView body, QString* error) {
  return model::decodeObjectBody<HomeData>(body, error);
}
