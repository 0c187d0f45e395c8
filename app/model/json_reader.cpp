/*
 * Parses JSON bytes with simdjson's DOM parser and reads values out of the result without
 * throwing. Parsing first mends the bytes, then runs the parser, and on two kinds of error tries
 * once more with a loosened copy of the text. The values handed out are views into the parsed
 * document, so the document has to outlive them and any JsonReader built on them. A reader indexes
 * the fields of one object, and its typed getters share one failure state that the caller checks
 * after the last read. The conversions to Qt's JSON types copy everything and so do not depend on
 * the document afterwards.
 */
#include "model/json_reader.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace model {
namespace {

// Real answers nest less than ten levels; the limit keeps decoder recursion small.
constexpr size_t kMaxDepth = 128;

using simdjson::dom::element_type;

// Length of the valid UTF-8 sequence at `p` (at most `n` bytes), or 0 when the bytes
// there do not start one. Overlong forms, surrogates and values past U+10FFFF are
// invalid, as in the Unicode standard's table of well-formed sequences.
int validSequence(const unsigned char* p, qsizetype n) {
  // Reads p[0] unchecked, so n must be at least 1.
  const unsigned char c = p[0];
  if (c < 0x80) return 1;
  // The bound is tested before the byte is read, and the calls below run left to right, so a
  // sequence cut off by the end of the text gives 0 without reading past it.
  auto cont = [&](qsizetype i, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
    return i < n && p[i] >= lo && p[i] <= hi;
  };
  // C0 and C1 are left out because they could only encode values below 0x80, which would be
  // overlong.
  if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
  // A second byte below A0 would encode a value under U+0800, which belongs in two bytes.
  if (c == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
  if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return cont(1) && cont(2) ? 3 : 0;
  // ED A0 80 would be U+D800, so a second byte above 9F is a surrogate and is refused.
  if (c == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
  if (c == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
  if (c >= 0xF1 && c <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
  // F4 8F BF BF is U+10FFFF, the last code point; a second byte of 90 would go past it.
  if (c == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
  return 0;
}

// Bytes of the longest start of a valid sequence at `p`, at least 1: one U+FFFD
// stands for each maximal part of a broken sequence.
int brokenSequence(const unsigned char* p, qsizetype n) {
  // Meant for a position where validSequence gave 0. For E2 82 41 it returns 2, so the 41 is kept
  // as a letter; for F0 80 it returns 1, because 80 is below the 90 that F0 needs next.
  const unsigned char c = p[0];
  int need = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  // E0 and ED have to be tested before the E1 to EF range, which would otherwise give ED the wrong
  // upper bound. A byte that can start nothing leaves need at 0 and counts as one.
  if (c >= 0xC2 && c <= 0xDF) need = 1;
  else if (c == 0xE0) need = 2, lo = 0xA0;
  else if (c == 0xED) need = 2, hi = 0x9F;
  else if (c >= 0xE1 && c <= 0xEF) need = 2;
  else if (c == 0xF0) need = 3, lo = 0x90;
  else if (c == 0xF4) need = 3, hi = 0x8F;
  else if (c >= 0xF1 && c <= 0xF3) need = 3;
  int used = 1;
  for (int i = 1; i <= need && used < n; ++i) {
    const unsigned char b = p[used];
    if (b < (i == 1 ? lo : 0x80) || b > (i == 1 ? hi : 0xBF)) break;
    ++used;
  }
  return used;
}

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Needs four characters that passed isHex. Setting bit 0x20 folds upper case to lower, so "D83D"
// and "d83d" both give 0xD83D.
int hexValue(const char* p) {
  int v = 0;
  for (int i = 0; i < 4; ++i) {
    const char c = p[i];
    v = v * 16 + (c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
  }
  return v;
}

// Whether an integer's digits fit the parser's 64-bit integers.
bool fits64(std::string_view digits, bool negative) {
  // With equal lengths, comparing as text is the same as comparing as numbers. 9223372036854775808
  // fits when positive (19 digits against 20), while -9223372036854775809 has the limit's length
  // and compares above it.
  const std::string_view limit = negative ? "9223372036854775808" : "18446744073709551615";
  if (digits.size() != limit.size()) return digits.size() < limit.size();
  return digits <= limit;
}

// Second chance for text the parser refused for what a looser reader accepts: a "\u"
// escape of a lone surrogate becomes "\uFFFD", and an integer too large for 64 bits
// becomes a real with the same digits. None when nothing was changed.
std::optional<QByteArray> loosen(QByteArrayView text) {
  QByteArray out;
  out.reserve(text.size() + 64);
  bool changed = false;
  const char* p = text.data();
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n) {
    const char c = p[i];
    // Strings are walked separately so that digits inside a text are never taken for a number.
    if (c == '"') {
      out += c;
      ++i;
      while (i < n && p[i] != '"') {
        if (p[i] == '\\' && i + 1 < n) {
          if (p[i + 1] == 'u' && i + 6 <= n && isHex(p[i + 2]) && isHex(p[i + 3]) && isHex(p[i + 4]) &&
              isHex(p[i + 5])) {
            const int unit = hexValue(p + i + 2);
            const bool high = unit >= 0xD800 && unit <= 0xDBFF;
            const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
            // The length test comes first, so the six characters after the first escape are read
            // only when they exist.
            const bool paired = high && i + 12 <= n && p[i + 6] == '\\' && p[i + 7] == 'u' &&
                                isHex(p[i + 8]) && isHex(p[i + 9]) && isHex(p[i + 10]) &&
                                isHex(p[i + 11]) && hexValue(p + i + 8) >= 0xDC00 &&
                                hexValue(p + i + 8) <= 0xDFFF;
            if (paired) {
              out.append(p + i, 12);
              i += 12;
            } else if (high || low) {
              // Only the lone escape is consumed, so whatever follows it, another escape included,
              // is examined on its own.
              out += "\\uFFFD";
              changed = true;
              i += 6;
            } else {
              out.append(p + i, 6);
              i += 6;
            }
            continue;
          }
          out.append(p + i, 2);
          i += 2;
          continue;
        }
        out += p[i++];
      }
      if (i < n) out += p[i++];
      continue;
    }
    if (c == '-' || (c >= '0' && c <= '9')) {
      const qsizetype start = i;
      if (c == '-') ++i;
      while (i < n && p[i] >= '0' && p[i] <= '9') ++i;
      const bool whole = !(i < n && (p[i] == '.' || p[i] == 'e' || p[i] == 'E'));
      const std::string_view digits(p + start + (c == '-'), size_t(i - start - (c == '-')));
      out.append(p + start, i - start);
      // 18446744073709551616 is one above the limit and becomes 18446744073709551616.0, which
      // parses as a double and may lose its low digits.
      if (whole && !fits64(digits, c == '-')) {
        out += ".0";
        changed = true;
      }
      continue;
    }
    out += c;
    ++i;
  }
  // Parsing the same bytes again would fail the same way, so the caller keeps its first error.
  if (!changed) return std::nullopt;
  return out;
}

QString parseError(simdjson::error_code code) {
  if (code == simdjson::DEPTH_ERROR)
    return QStringLiteral("not JSON (nested deeper than %1 levels)").arg(kMaxDepth);
  return QStringLiteral("not JSON (%1)").arg(QString::fromUtf8(simdjson::error_message(code)));
}

}  // namespace

std::optional<QByteArray> repairUtf8(QByteArrayView text) {
  if (simdjson::validate_utf8(text.data(), static_cast<size_t>(text.size()))) return std::nullopt;
  QByteArray out;
  // The spare room serves as the parser's padding in JsonDocument::parse. Replacing a single byte
  // adds two, so many replacements can use it up; parse measures what is left.
  out.reserve(text.size() + 64);
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n) {
    const qsizetype start = i;
    while (i < n) {
      const int len = validSequence(p + i, n - i);
      if (len == 0) break;
      i += len;
    }
    out.append(reinterpret_cast<const char*>(p + start), i - start);
    if (i < n) {
      // The bytes 41 FF 42 come out as 41 EF BF BD 42. brokenSequence returns at least 1, so the
      // loop moves on at every bad byte.
      out += "\xEF\xBF\xBD";
      i += brokenSequence(p + i, n - i);
    }
  }
  return out;
}

// root points into memory owned by parser, so the two live and die together. Keeping them on the
// heap means that moving a JsonDocument does not move the parser and existing values stay valid.
struct JsonDocument::Impl {
  simdjson::dom::parser parser;
  simdjson::dom::element root;
};

JsonDocument::JsonDocument() : d_(std::make_unique<Impl>()) {}
JsonDocument::~JsonDocument() = default;
// A moved-from document has no Impl left, so root() must not be called on it.
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;

JsonValue JsonDocument::root() const { return d_->root; }

std::optional<JsonDocument> JsonDocument::parse(QByteArrayView text, QString* error) {
  auto fail = [&](const QString& why) -> std::optional<JsonDocument> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (text.size() > kMaxAnswerBytes)
    return fail(QStringLiteral("answer larger than 64 MiB (%1 bytes)").arg(text.size()));
  JsonDocument doc;
  simdjson::dom::parser& parser = doc.d_->parser;
  if (parser.allocate(static_cast<size_t>(text.size()), kMaxDepth) != simdjson::SUCCESS)
    return fail(QStringLiteral("not JSON (out of memory)"));

  // Repair has to come first, because simdjson refuses a whole text over one invalid UTF-8 byte.
  const std::optional<QByteArray> repaired = repairUtf8(text);
  QByteArrayView input = repaired ? QByteArrayView(*repaired) : text;
  // The parser reads in blocks past the end; a repaired copy already has the room.
  const bool padded = repaired && repaired->capacity() - repaired->size() >= qsizetype(simdjson::SIMDJSON_PADDING);
  // When the last argument is true the parser makes its own padded copy. Strings are unescaped
  // into the parser's buffer, so the result does not refer to the input bytes.
  simdjson::error_code code =
      parser.parse(input.data(), static_cast<size_t>(input.size()), !padded).get(doc.d_->root);
  // Other errors, such as bad structure or depth, go straight to the failure below.
  if (code == simdjson::NUMBER_ERROR || code == simdjson::STRING_ERROR) {
    if (const std::optional<QByteArray> loose = loosen(input))
      code = parser.parse(loose->data(), static_cast<size_t>(loose->size()), true).get(doc.d_->root);
  }
  if (code != simdjson::SUCCESS) return fail(parseError(code));
  return doc;
}

QString kindName(const JsonValue& value) {
  switch (value.type()) {
    case element_type::NULL_VALUE:
      return QStringLiteral("null");
    case element_type::BOOL:
      return QStringLiteral("a boolean");
    case element_type::INT64:
      return QStringLiteral("an integer");
    case element_type::UINT64:
      return QStringLiteral("an integer out of range");
    case element_type::DOUBLE: {
      // Integers too long for the parser arrive as reals (see loosen).
      const double d = value.get_double().value_unsafe();
      // The bound is 2^63. Doubles of that size have no fraction, so a real written as 1e19 is
      // also described as an integer out of range.
      const bool beyond = std::fabs(d) >= 9223372036854775808.0 && std::trunc(d) == d;
      return beyond ? QStringLiteral("an integer out of range") : QStringLiteral("a real number");
    }
    case element_type::STRING:
      return QStringLiteral("text");
    case element_type::ARRAY:
      return QStringLiteral("a list");
    case element_type::OBJECT:
      return QStringLiteral("an object");
  }
  return QStringLiteral("an unknown value");
}

QString kindName(const std::optional<JsonValue>& value) {
  return value ? kindName(*value) : QStringLiteral("nothing");
}

std::optional<qint64> asInteger(const JsonValue& value) {
  // simdjson uses UINT64 only for values above the signed maximum, so refusing that type loses no
  // value that would fit.
  if (value.type() != element_type::INT64) return std::nullopt;
  return static_cast<qint64>(value.get_int64().value_unsafe());
}

std::optional<QString> asText(const JsonValue& value) {
  std::string_view s;
  if (value.get(s) != simdjson::SUCCESS) return std::nullopt;
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::optional<bool> asBool(const JsonValue& value) {
  bool b = false;
  if (value.get(b) != simdjson::SUCCESS) return std::nullopt;
  return b;
}

// Integers beyond 2^53 are rounded: 9007199254740993 becomes 9007199254740992.
std::optional<double> asNumber(const JsonValue& value) {
  switch (value.type()) {
    case element_type::INT64:
      return static_cast<double>(value.get_int64().value_unsafe());
    case element_type::UINT64:
      return static_cast<double>(value.get_uint64().value_unsafe());
    case element_type::DOUBLE:
      return value.get_double().value_unsafe();
    default:
      return std::nullopt;
  }
}

bool isNull(const JsonValue& value) { return value.is_null(); }

std::optional<JsonObject> asObject(const JsonValue& value) {
  JsonObject o;
  if (value.get(o) != simdjson::SUCCESS) return std::nullopt;
  return o;
}

std::optional<JsonArray> asArray(const JsonValue& value) {
  JsonArray a;
  if (value.get(a) != simdjson::SUCCESS) return std::nullopt;
  return a;
}

// simdjson stops counting at 16777215 elements, so for a longer array this is a lower bound. Use
// it to reserve space, not as a loop limit.
qsizetype arraySize(const JsonArray& array) { return static_cast<qsizetype>(array.size()); }

// The returned object is a view, so the document behind it is static and outlasts the call.
JsonObject emptyObject() {
  // Parsed once and never changed; values only read from it.
  static const JsonDocument doc = *JsonDocument::parse("{}");
  return *asObject(doc.root());
}

// Copies the key views and values, not the data behind them. Repeated keys are all kept, in the
// order of the text.
JsonReader::JsonReader(const JsonObject& object) {
  for (const simdjson::dom::key_value_pair field : object) fields_.append(Field{field.key, field.value});
}

JsonReader::~JsonReader() = default;

// Searching from the back lets the last duplicate win: {"id":1,"id":2} gives 2. A key whose value
// is null gives a value, not none, which is why the getters test for both.
std::optional<JsonValue> JsonReader::value(const char* key) const {
  const size_t len = std::strlen(key);
  for (qsizetype i = fields_.size() - 1; i >= 0; --i) {
    const Field& f = fields_[i];
    if (f.key.size() == len && std::memcmp(f.key.data(), key, len) == 0) return f.value;
  }
  return std::nullopt;
}

QString JsonReader::quoted(const char* key) {
  return QLatin1Char('"') + QLatin1StringView(key) + QLatin1Char('"');
}

// The message kept belongs to the first bad field in the order the decoder reads, which need not
// be the order of the text.
void JsonReader::fail(const QString& message) {
  if (failed_) return;
  failed_ = true;
  error_ = message;
}

// Builds messages such as "title": expected text, got an integer. An absent key reads as "got
// nothing", a null one as "got null".
void JsonReader::wrongKind(const char* key, const char* expected, const std::optional<JsonValue>& got) {
  fail(quoted(key) + QStringLiteral(": expected ") + QLatin1StringView(expected) +
       QStringLiteral(", got ") + kindName(got));
}

// After an earlier failure this gives none without looking at the kind. A value of 7.0 fails as a
// real number instead of being rounded.
std::optional<qint64> JsonReader::optInt(const char* key) {
  const std::optional<JsonValue> v = value(key);
  if (failed_ || !v || isNull(*v)) return std::nullopt;
  std::optional<qint64> i = asInteger(*v);
  if (!i) wrongKind(key, "an integer", v);
  return i;
}

std::optional<QString> JsonReader::optText(const char* key) {
  const std::optional<JsonValue> v = value(key);
  if (failed_ || !v || isNull(*v)) return std::nullopt;
  std::optional<QString> s = asText(*v);
  if (!s) wrongKind(key, "text", v);
  return s;
}

std::optional<bool> JsonReader::optBool(const char* key) {
  const std::optional<JsonValue> v = value(key);
  if (failed_ || !v || isNull(*v)) return std::nullopt;
  std::optional<bool> b = asBool(*v);
  if (!b) wrongKind(key, "a boolean", v);
  return b;
}

// A failed read also gives the empty text, so only failed() tells it from an absent field.
QString JsonReader::textOrEmpty(const char* key) { return optText(key).value_or(QString()); }

qint64 JsonReader::intOrZero(const char* key) { return optInt(key).value_or(0); }

// Integers are accepted as well, so 8 reads as 8.0, but a number in quotes fails.
double JsonReader::rating(const char* key) {
  const std::optional<JsonValue> v = value(key);
  if (failed_ || !v || isNull(*v)) return 0.0;
  const std::optional<double> d = asNumber(*v);
  if (!d) wrongKind(key, "a number", v);
  return d.value_or(0.0);
}

// Called for its side effect: a wrong kind marks the reader as failed.
void JsonReader::expectIntOrNone(const char* key) { (void)optInt(key); }

void JsonReader::expectTextOrNone(const char* key) { (void)optText(key); }

// Recurses once per nesting level. The results of the as... helpers are used unchecked because the
// switch has already settled the type.
QJsonValue toQJsonValue(const JsonValue& value) {
  switch (value.type()) {
    case element_type::NULL_VALUE:
      return QJsonValue(QJsonValue::Null);
    case element_type::BOOL:
      return value.get_bool().value_unsafe();
    case element_type::INT64:
      return static_cast<qint64>(value.get_int64().value_unsafe());
    // Values above the signed range fall through to a double, as QJsonValue has no unsigned
    // integer.
    case element_type::UINT64:
    case element_type::DOUBLE:
      return *asNumber(value);
    case element_type::STRING:
      return *asText(value);
    case element_type::ARRAY: {
      QJsonArray out;
      const JsonArray array = *asArray(value);
      for (const JsonValue v : array) out.append(toQJsonValue(v));
      return out;
    }
    case element_type::OBJECT: {
      QJsonObject out;
      const JsonObject object = *asObject(value);
      // insert() replaces an earlier entry, so the last duplicate wins here as in
      // JsonReader::value. QJsonObject sorts its keys, so the order of the text is lost.
      for (const simdjson::dom::key_value_pair field : object)
        out.insert(QString::fromUtf8(field.key.data(), static_cast<qsizetype>(field.key.size())),
                   toQJsonValue(field.value));
      return out;
    }
  }
  return QJsonValue();
}

std::optional<QJsonValue> parseJson(QByteArrayView text, QString* error) {
  const std::optional<JsonDocument> doc = JsonDocument::parse(text, error);
  if (!doc) return std::nullopt;
  return toQJsonValue(doc->root());
}

}  // namespace model
