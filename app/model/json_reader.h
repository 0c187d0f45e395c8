#pragma once
// Strict field-by-field reading of the content server's JSON objects. A value of the
// wrong JSON kind is a decode failure; the first failure is kept with the path of the
// field that caused it, and later reads only return defaults, so a decoder reads all of
// its fields and checks once at the end. Nothing here throws.
#include <QByteArray>
#include <QByteArrayView>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QVarLengthArray>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include <simdjson.h>

#include "model/json_types.h"

namespace model {

// "an integer", "text", "a list", ... for messages.
QString kindName(const JsonValue& value);
QString kindName(const std::optional<JsonValue>& value);
// A JSON integer that fits in 64 signed bits; reals such as 7.0 or 1e2 are not integers.
std::optional<qint64> asInteger(const JsonValue& value);
std::optional<QString> asText(const JsonValue& value);
std::optional<bool> asBool(const JsonValue& value);
// Any JSON number as a real.
std::optional<double> asNumber(const JsonValue& value);
bool isNull(const JsonValue& value);
std::optional<JsonObject> asObject(const JsonValue& value);
std::optional<JsonArray> asArray(const JsonValue& value);
// The object {}; for decoders that read an absent object as an empty one.
JsonObject emptyObject();

// Answers larger than this are refused before they are parsed.
inline constexpr qsizetype kMaxAnswerBytes = qsizetype(64) * 1024 * 1024;

// One parsed JSON text. Values taken from it stay valid while it lives. Invalid UTF-8
// reads as U+FFFD, so one bad byte in a title costs that character, not the answer.
class JsonDocument {
 public:
  JsonDocument();
  ~JsonDocument();
  JsonDocument(JsonDocument&&) noexcept;
  JsonDocument& operator=(JsonDocument&&) noexcept;

  // None, with a message, when the text is not JSON, nests too deep or is too large.
  static std::optional<JsonDocument> parse(QByteArrayView text, QString* error = nullptr);
  JsonValue root() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

// A parsed value as Qt's JSON types, for answers kept as received (a key given twice
// keeps its last value).
QJsonValue toQJsonValue(const JsonValue& value);
// The whole text as Qt's JSON types; none, with the parser's message, when it is not JSON.
std::optional<QJsonValue> parseJson(QByteArrayView text, QString* error = nullptr);

// `text` with every invalid UTF-8 sequence replaced by EF BF BD (U+FFFD); none when
// it is valid already. Replacement bytes are never JSON syntax, so structure is kept.
std::optional<QByteArray> repairUtf8(QByteArrayView text);

class JsonReader {
 public:
  explicit JsonReader(const JsonObject& object);
  ~JsonReader();

  bool failed() const { return failed_; }
  const QString& error() const { return error_; }
  void fail(const QString& message);

  // Absent and null give none; another kind fails.
  std::optional<qint64> optInt(const char* key);
  std::optional<QString> optText(const char* key);
  std::optional<bool> optBool(const char* key);
  // Absent and null give the empty text.
  QString textOrEmpty(const char* key);
  // Absent and null give 0.
  qint64 intOrZero(const char* key);
  // Any number as a real; absent and null give 0.0.
  double rating(const char* key);
  // Checks the kind of a value that is not kept.
  void expectIntOrNone(const char* key);
  void expectTextOrNone(const char* key);

  // The raw value; none when absent. A key given twice reads as its last value.
  std::optional<JsonValue> value(const char* key) const;

  // An object under `key` decoded with T::fromJson; absent and null give none.
  template <class T>
  std::optional<T> optRecord(const char* key) {
    const std::optional<JsonValue> v = value(key);
    if (failed_ || !v || isNull(*v)) return std::nullopt;
    const std::optional<JsonObject> o = asObject(*v);
    if (!o) {
      wrongKind(key, "an object", v);
      return std::nullopt;
    }
    QString why;
    std::optional<T> r = T::fromJson(*o, &why);
    if (!r) fail(quoted(key) + QLatin1Char('.') + why);
    return r;
  }

  // A list of objects; absent and null give an empty list.
  template <class T>
  QList<T> listOrEmpty(const char* key) {
    return list<T>(key, false).value_or(QList<T>());
  }
  // A list of objects that must be present.
  template <class T>
  QList<T> requiredList(const char* key) {
    return list<T>(key, true).value_or(QList<T>());
  }
  // A list of objects; absent and null give none.
  template <class T>
  std::optional<QList<T>> optList(const char* key) {
    return list<T>(key, false);
  }

  // Gives the record, or none with the first failure in `error`.
  template <class T>
  std::optional<T> finish(T&& record, QString* error) const {
    if (failed_) {
      if (error) *error = error_;
      return std::nullopt;
    }
    return std::optional<T>(std::forward<T>(record));
  }

  static QString quoted(const char* key);

 private:
  struct Field {
    std::string_view key;
    JsonValue value;
  };

  void wrongKind(const char* key, const char* expected, const std::optional<JsonValue>& got);

  template <class T>
  std::optional<QList<T>> list(const char* key, bool required);

  QVarLengthArray<Field, 24> fields_;
  bool failed_ = false;
  QString error_;
};

qsizetype arraySize(const JsonArray& array);

// Every element of `array` decoded with T::fromJson; one bad element fails the list.
template <class T>
std::optional<QList<T>> decodeList(const JsonArray& array, QString* error = nullptr) {
  QList<T> out;
  out.reserve(arraySize(array));
  qsizetype i = 0;
  for (const JsonValue v : array) {
    const std::optional<JsonObject> o = asObject(v);
    if (!o) {
      if (error) *error = QStringLiteral("[%1]: expected an object, got %2").arg(i).arg(kindName(v));
      return std::nullopt;
    }
    QString why;
    std::optional<T> r = T::fromJson(*o, &why);
    if (!r) {
      if (error) *error = QStringLiteral("[%1].").arg(i) + why;
      return std::nullopt;
    }
    out.append(std::move(*r));
    ++i;
  }
  return out;
}

template <class T>
std::optional<QList<T>> JsonReader::list(const char* key, bool required) {
  const std::optional<JsonValue> v = value(key);
  if (failed_) return std::nullopt;
  if (!v || isNull(*v)) {
    if (required) wrongKind(key, "a list", v);
    return std::nullopt;
  }
  const std::optional<JsonArray> a = asArray(*v);
  if (!a) {
    wrongKind(key, "a list", v);
    return std::nullopt;
  }
  QString why;
  std::optional<QList<T>> r = decodeList<T>(*a, &why);
  if (!r) fail(quoted(key) + why);
  return r;
}

// A whole answer that must be a list of T.
template <class T>
std::optional<QList<T>> decodeListBody(QByteArrayView body, QString* error = nullptr) {
  const std::optional<JsonDocument> doc = JsonDocument::parse(body, error);
  if (!doc) return std::nullopt;
  const std::optional<JsonArray> a = asArray(doc->root());
  if (!a) {
    if (error) *error = QStringLiteral("expected a list, got %1").arg(kindName(doc->root()));
    return std::nullopt;
  }
  return decodeList<T>(*a, error);
}

// A whole answer that must be one T.
template <class T>
std::optional<T> decodeObjectBody(QByteArrayView body, QString* error = nullptr) {
  const std::optional<JsonDocument> doc = JsonDocument::parse(body, error);
  if (!doc) return std::nullopt;
  const std::optional<JsonObject> o = asObject(doc->root());
  if (!o) {
    if (error) *error = QStringLiteral("expected an object, got %1").arg(kindName(doc->root()));
    return std::nullopt;
  }
  return T::fromJson(*o, error);
}

// A list of records as a JSON array of their toJson objects.
template <class T>
QJsonArray toJsonArray(const QList<T>& records) {
  QJsonArray out;
  for (const T& r : records) out.append(r.toJson());
  return out;
}

// Helpers for toJson: none becomes null.
inline QJsonValue jsonOrNull(const std::optional<QString>& v) { return v ? QJsonValue(*v) : QJsonValue(); }
inline QJsonValue jsonOrNull(const std::optional<qint64>& v) { return v ? QJsonValue(*v) : QJsonValue(); }
inline QJsonValue jsonOrNull(const std::optional<bool>& v) { return v ? QJsonValue(*v) : QJsonValue(); }

}  // namespace model
