/*
 * Turns JSON objects into categories, countries and channels. Each parser makes its reads through
 * one JsonReader and leaves the outcome to finish, and a channel's categories can then be joined
 * into one line of text.
 */
#include "model/channel.h"

#include "model/json_reader.h"

std::optional<Category> Category::fromJson(const model::JsonObject& json, QString* error) {
  model::JsonReader r(json);
  Category c;
  c.id = r.optInt("id");
  c.title = r.optText("title");
  return r.finish(std::move(c), error);
}

std::optional<Country> Country::fromJson(const model::JsonObject& json, QString* error) {
  model::JsonReader r(json);
  Country c;
  c.id = r.optInt("id");
  c.title = r.optText("title");
  c.image = r.optText("image");
  return r.finish(std::move(c), error);
}

std::optional<Channel> Channel::fromJson(const model::JsonObject& json, QString* error) {
  model::JsonReader r(json);
  Channel c;
  c.id = r.optInt("id");
  c.title = r.optText("title");
  // The results of the expectTextOrNone calls are not kept: Channel has no field for these keys.
  r.expectTextOrNone("type");
  r.expectTextOrNone("label");
  r.expectTextOrNone("sublabel");
  c.comment = r.optBool("comment");
  r.expectTextOrNone("downloadas");
  r.expectTextOrNone("playas");
  c.description = r.textOrEmpty("description");
  c.classification = r.optText("classification");
  c.duration = r.optText("duration");
  c.rating = r.rating("rating");
  c.image = r.optText("image");
  c.website = r.optText("website");
  c.categories = r.requiredList<Category>("categories");
  c.countries = r.requiredList<Country>("countries");
  c.sources = r.requiredList<Source>("sources");
  return r.finish(std::move(c), error);
}

std::optional<QString> Channel::getCategoriesList() const {
  QString out;
  for (const Category& c : categories) {
    // One untitled category voids the whole text, while an empty list gives an empty text. "News"
    // and "Sport" give " • News • Sport", leading separator included.
    if (!c.title) return std::nullopt;
    out += QStringLiteral(" • ") + *c.title;
  }
  return out;
}
