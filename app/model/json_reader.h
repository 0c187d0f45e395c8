#pragma once
// Strict field-by-field reading of the content server's JSON objects. A value of the
// wrong JSON kind is a decode failure; the first failure is kept with the path of the
// field that caused it, and later reads only return defaults, so a decoder reads all of
// its fields and checks once at the end. Nothing here throws.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace model {

// "an integer", "text", "a list", ... for messages.
QString kindName(const QJsonValue& value);
// A JSON number that is a whole number within 64 bits.
std::optional<qint64> asInteger(const QJsonValue& value);

class JsonReader {
 public:
  explicit JsonReader(const QJsonObject& object) : object_(object) {}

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

  // The raw value; absent reads as undefined.
  QJsonValue value(const char* key) const { return object_.value(QLatin1StringView(key)); }

  // An object under `key` decoded with T::fromJson; absent and null give none.
  template <class T>
  std::optional<T> optRecord(const char* key) {
    const QJsonValue v = value(key);
    if (failed_ || v.isUndefined() || v.isNull()) return std::nullopt;
    if (!v.isObject()) {
      wrongKind(key, "an object", v);
      return std::nullopt;
    }
    QString why;
    std::optional<T> r = T::fromJson(v.toObject(), &why);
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
  void wrongKind(const char* key, const char* expected, const QJsonValue& got);

  template <class T>
  std::optional<QList<T>> list(const char* key, bool required);

  QJsonObject object_;
  bool failed_ = false;
  QString error_;
};

// Every element of `array` decoded with T::fromJson; one bad element fails the list.
template <class T>
std::optional<QList<T>> decodeList(const QJsonArray& array, QString* error = nullptr) {
  QList<T> out;
  out.reserve(array.size());
  for (qsizetype i = 0; i < array.size(); ++i) {
    const QJsonValue v = array.at(i);
    if (!v.isObject()) {
      if (error) *error = QStringLiteral("[%1]: expected an object, got %2").arg(i).arg(kindName(v));
      return std::nullopt;
    }
    QString why;
    std::optional<T> r = T::fromJson(v.toObject(), &why);
    if (!r) {
      if (error) *error = QStringLiteral("[%1].").arg(i) + why;
      return std::nullopt;
    }
    out.append(std::move(*r));
  }
  return out;
}

template <class T>
std::optional<QList<T>> JsonReader::list(const char* key, bool required) {
  const QJsonValue v = value(key);
  if (failed_) return std::nullopt;
  if (v.isUndefined() || v.isNull()) {
    if (required) {
      wrongKind(key, "a list", v);
      return std::nullopt;
    }
    return std::nullopt;
  }
  if (!v.isArray()) {
    wrongKind(key, "a list", v);
    return std::nullopt;
  }
  QString why;
  std::optional<QList<T>> r = decodeList<T>(v.toArray(), &why);
  if (!r) fail(quoted(key) + why);
  return r;
}

// The body of an answer as a JSON document; none, with the parser's message, when it
// is not JSON.
std::optional<QJsonValue> parseJson(const QByteArray& body, QString* error = nullptr);

// A whole answer that must be a list of T.
template <class T>
std::optional<QList<T>> decodeListBody(const QByteArray& body, QString* error = nullptr) {
  const std::optional<QJsonValue> doc = parseJson(body, error);
  if (!doc) return std::nullopt;
  if (!doc->isArray()) {
    if (error) *error = QStringLiteral("expected a list, got %1").arg(kindName(*doc));
    return std::nullopt;
  }
  return decodeList<T>(doc->toArray(), error);
}

// A whole answer that must be one T.
template <class T>
std::optional<T> decodeObjectBody(const QByteArray& body, QString* error = nullptr) {
  const std::optional<QJsonValue> doc = parseJson(body, error);
  if (!doc) return std::nullopt;
  if (!doc->isObject()) {
    if (error) *error = QStringLiteral("expected an object, got %1").arg(kindName(*doc));
    return std::nullopt;
  }
  return T::fromJson(doc->toObject(), error);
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
