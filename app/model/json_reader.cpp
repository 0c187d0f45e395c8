#include "model/json_reader.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace model {

QString kindName(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::Undefined:
      return QStringLiteral("nothing");
    case QJsonValue::Null:
      return QStringLiteral("null");
    case QJsonValue::Bool:
      return QStringLiteral("a boolean");
    case QJsonValue::Double:
      return asInteger(value) ? QStringLiteral("an integer") : QStringLiteral("a real number");
    case QJsonValue::String:
      return QStringLiteral("text");
    case QJsonValue::Array:
      return QStringLiteral("a list");
    case QJsonValue::Object:
      return QStringLiteral("an object");
  }
  return QStringLiteral("an unknown value");
}

std::optional<qint64> asInteger(const QJsonValue& value) {
  if (!value.isDouble()) return std::nullopt;
  // toInteger gives its default when the number is not a whole 64-bit value; two
  // different defaults tell that apart from a real 0 or 1.
  const qint64 a = value.toInteger(0);
  const qint64 b = value.toInteger(1);
  if (a != b) return std::nullopt;
  return a;
}

QString JsonReader::quoted(const char* key) {
  return QLatin1Char('"') + QLatin1StringView(key) + QLatin1Char('"');
}

void JsonReader::fail(const QString& message) {
  if (failed_) return;
  failed_ = true;
  error_ = message;
}

void JsonReader::wrongKind(const char* key, const char* expected, const QJsonValue& got) {
  fail(quoted(key) + QStringLiteral(": expected ") + QLatin1StringView(expected) +
       QStringLiteral(", got ") + kindName(got));
}

std::optional<qint64> JsonReader::optInt(const char* key) {
  const QJsonValue v = value(key);
  if (failed_ || v.isUndefined() || v.isNull()) return std::nullopt;
  std::optional<qint64> i = asInteger(v);
  if (!i) wrongKind(key, "an integer", v);
  return i;
}

std::optional<QString> JsonReader::optText(const char* key) {
  const QJsonValue v = value(key);
  if (failed_ || v.isUndefined() || v.isNull()) return std::nullopt;
  if (!v.isString()) {
    wrongKind(key, "text", v);
    return std::nullopt;
  }
  return v.toString();
}

std::optional<bool> JsonReader::optBool(const char* key) {
  const QJsonValue v = value(key);
  if (failed_ || v.isUndefined() || v.isNull()) return std::nullopt;
  if (!v.isBool()) {
    wrongKind(key, "a boolean", v);
    return std::nullopt;
  }
  return v.toBool();
}

QString JsonReader::textOrEmpty(const char* key) { return optText(key).value_or(QString()); }

qint64 JsonReader::intOrZero(const char* key) { return optInt(key).value_or(0); }

double JsonReader::rating(const char* key) {
  const QJsonValue v = value(key);
  if (failed_ || v.isUndefined() || v.isNull()) return 0.0;
  if (!v.isDouble()) {
    wrongKind(key, "a number", v);
    return 0.0;
  }
  return v.toDouble();
}

void JsonReader::expectIntOrNone(const char* key) { (void)optInt(key); }

void JsonReader::expectTextOrNone(const char* key) { (void)optText(key); }

std::optional<QJsonValue> parseJson(const QByteArray& body, QString* error) {
  QJsonParseError pe;
  const QJsonDocument doc = QJsonDocument::fromJson(body, &pe);
  if (pe.error != QJsonParseError::NoError) {
    if (error) *error = QStringLiteral("not JSON (%1 at offset %2)").arg(pe.errorString()).arg(pe.offset);
    return std::nullopt;
  }
  if (doc.isArray()) return QJsonValue(doc.array());
  if (doc.isObject()) return QJsonValue(doc.object());
  if (error) *error = QStringLiteral("not a JSON list or object");
  return std::nullopt;
}

}  // namespace model
