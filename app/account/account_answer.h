#pragma once
// An answer of the content server's account and write operations: a "code", a
// "message" and, for the account operations, named "values".
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

namespace account {

struct AccountValue {
  enum class Kind { Null, Text, Integer, Real, Bool, Other };
  QString name;
  Kind kind = Kind::Null;
  QString text;
  qint64 integer = 0;
  double real = 0.0;
  bool boolean = false;

  // The value written as text: "403" for both 403 and "403"; none for null, lists and
  // objects.
  std::optional<QString> asText() const;
};

struct AccountAnswer {
  std::optional<qint64> codeNumber;  // when "code" is a JSON integer
  std::optional<QString> codeText;   // "code" written as text
  std::optional<QString> message;    // when "message" is a text
  QList<AccountValue> values;        // in the answer's order; "name" is "" when not a text
  bool hasValues = false;            // "values" came, as a list (maybe empty)
  bool valuesAllObjects = false;     // ... and every entry of it is an object

  // None when the body is not a JSON object.
  static std::optional<AccountAnswer> parse(QByteArrayView body);

  // The log-in accepts only the number 200; the other operations 200 as number or text.
  bool codeIsNumber200() const { return codeNumber == 200; }
  bool codeIs200() const { return codeText == QStringLiteral("200"); }
  // The server's message, or the cancelled text when it sent none.
  QString messageOrCancelled() const;
};

}  // namespace account
