/*
 * Decodes a subscription from parsed JSON; there is no way back to JSON.
 */
#include "model/subscription.h"

#include "model/json_reader.h"

std::optional<Subscription> Subscription::fromJson(const model::JsonObject& json, QString* error) {
  model::JsonReader r(json);
  Subscription s;
  // The id is checked but has no field to go to.
  r.expectIntOrNone("id");
  s.price = r.optText("price");
  s.date = r.optText("date");
  s.expired = r.optText("expired");
  s.state = r.optText("state");
  s.pack = r.optText("pack");
  return r.finish(std::move(s), error);
}
