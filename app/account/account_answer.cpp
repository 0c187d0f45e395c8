/*
 * Turns a JSON reply into an AccountAnswer that tolerates loosely typed fields. parse() gives up
 * only when the body is not a JSON object; a missing or oddly typed field just leaves its member
 * at the default. valueOf() records the type of the code and of each named value, and asText()
 * later gives one text form for comparing them.
 */
#include "account/account_answer.h"

#include "model/json_reader.h"
#include "account/account_page.h"

namespace account {

namespace {

// The order of the tests matters: integers come before asNumber(), so 200 is kept as Integer and
// not as Real. The text "200" stays Text, and lists and objects end up as Other.
AccountValue valueOf(QString name, const model::JsonValue& v) {
  AccountValue out;
  out.name = std::move(name);
  if (model::isNull(v)) {
    out.kind = AccountValue::Kind::Null;
  } else if (const auto t = model::asText(v)) {
    out.kind = AccountValue::Kind::Text;
    out.text = *t;
  } else if (const auto i = model::asInteger(v)) {
    out.kind = AccountValue::Kind::Integer;
    out.integer = *i;
  } else if (const auto b = model::asBool(v)) {
    out.kind = AccountValue::Kind::Bool;
    out.boolean = *b;
  } else if (const auto r = model::asNumber(v)) {
    out.kind = AccountValue::Kind::Real;
    out.real = *r;
  } else {
    out.kind = AccountValue::Kind::Other;
  }
  return out;
}

}  // namespace

std::optional<QString> AccountValue::asText() const {
  switch (kind) {
    case Kind::Text: return text;
    case Kind::Integer: return QString::number(integer);
    case Kind::Bool: return boolean ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::Real: {
      // A real keeps its point ("200.0"), so it never reads as the integer code.
      QString s = QString::number(real, 'g', 17);
      // Large reals such as 1e+20 already carry an exponent and are left as they are.
      if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e'))) s += QStringLiteral(".0");
      return s;
    }
    case Kind::Null:
    case Kind::Other: return std::nullopt;
  }
  return std::nullopt;
}

std::optional<AccountAnswer> AccountAnswer::parse(QByteArrayView body) {
  const std::optional<model::JsonDocument> doc = model::JsonDocument::parse(body);
  if (!doc) return std::nullopt;
  const std::optional<model::JsonObject> root = model::asObject(doc->root());
  if (!root) return std::nullopt;
  model::JsonReader reader(*root);
  AccountAnswer a;
  if (const auto code = reader.value("code")) {
    const AccountValue c = valueOf(QString(), *code);
    // The number 200 fills both members, the text "200" only codeText. A real 200.0 gives the text
    // "200.0" and so passes neither check for 200.
    if (c.kind == AccountValue::Kind::Integer) a.codeNumber = c.integer;
    a.codeText = c.asText();
  }
  if (const auto message = reader.value("message")) a.message = model::asText(*message);
  if (const auto values = reader.value("values")) {
    if (const auto list = model::asArray(*values)) {
      a.hasValues = true;
      // Starts true and falls at the first entry that is not an object, so an empty list leaves
      // both flags true.
      a.valuesAllObjects = true;
      for (const model::JsonValue entry : *list) {
        // Every entry keeps its place: some readers go by position.
        const std::optional<model::JsonObject> o = model::asObject(entry);
        if (!o) {
          a.valuesAllObjects = false;
          AccountValue odd;
          odd.kind = AccountValue::Kind::Other;
          a.values.append(odd);
          continue;
        }
        model::JsonReader e(*o);
        const auto name = e.value("name");
        const QString n = name ? model::asText(*name).value_or(QString()) : QString();
        const auto value = e.value("value");
        if (value) {
          a.values.append(valueOf(n, *value));
        } else {
          // An entry without "value" keeps the default kind, Null, and so looks the same as one
          // whose value is null.
          AccountValue absent;
          absent.name = n;
          a.values.append(absent);
        }
      }
    }
  }
  return a;
}

QString AccountAnswer::messageOrCancelled() const {
  // An empty message counts as none.
  if (message && !message->isEmpty()) return *message;
  return QString::fromLatin1(kCancelled);
}

}  // namespace account
