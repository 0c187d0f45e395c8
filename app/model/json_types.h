#pragma once
// Names of the parsed JSON values that record decoders take, without the parser's header.
namespace simdjson::dom {
class element;
class object;
class array;
}  // namespace simdjson::dom

namespace model {
using JsonValue = simdjson::dom::element;
using JsonObject = simdjson::dom::object;
using JsonArray = simdjson::dom::array;
}  // namespace model
