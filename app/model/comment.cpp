/*
 * Parses comments and reviews from JSON, with the text decoders they need. A comment's text passes
 * through decodeBase64 and then decodeUtf8; a failure there is printed and leaves the content
 * empty, but does not reject the comment. A review is stricter: a rating that is neither a number
 * nor decimal text fails the record.
 */
#include "model/comment.h"

#include <QStringDecoder>
#include <cmath>

#include "model/json_reader.h"
#include "vireo/print.h"

namespace model {

std::optional<QByteArray> decodeBase64(const QByteArray& text, QString* error) {
  auto fail = [&](const QString& why) -> std::optional<QByteArray> {
    if (error) *error = why;
    return std::nullopt;
  };
  // An empty text passes this test and decodes to empty bytes, which is a success and not an
  // error.
  if (text.size() % 4 != 0) return fail(QStringLiteral("invalid base64 length %1").arg(text.size()));
  qsizetype padding = 0;
  if (text.endsWith("==")) padding = 2;
  else if (text.endsWith('=')) padding = 1;
  QByteArray out;
  out.reserve(text.size() / 4 * 3);
  quint32 buffer = 0;
  int bits = 0;
  // Only the trailing padding is left out of the loop, so a '=' anywhere earlier is rejected as an
  // invalid character.
  const qsizetype end = text.size() - padding;
  for (qsizetype i = 0; i < end; ++i) {
    const char c = text.at(i);
    int v;
    if (c >= 'A' && c <= 'Z') v = c - 'A';
    else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
    else if (c >= '0' && c <= '9') v = c - '0' + 52;
    else if (c == '+' || c == '-') v = 62;
    else if (c == '/' || c == '_') v = 63;
    else return fail(QStringLiteral("invalid base64 character at %1").arg(i));
    // Six bits enter per character and a byte leaves once eight are waiting. For "TQ==", T is 19
    // and Q is 16, so the buffer holds 1232 with 12 bits; shifting right by 4 gives 77, the letter
    // M. Older bits overflow off the top harmlessly, as at most 12 are pending.
    buffer = (buffer << 6) | static_cast<quint32>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.append(static_cast<char>((buffer >> bits) & 0xFF));
    }
  }
  return out;
}

std::optional<QString> decodeUtf8(const QByteArray& bytes) {
  // Stateless makes a sequence cut off at the end an error instead of saving it for a later call;
  // ConvertInitialBom keeps a leading byte order mark in the text.
  QStringDecoder decoder(QStringDecoder::Utf8,
                         QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  // The conversion runs on this assignment, so hasError means something only after it.
  QString s = decoder(bytes);
  if (decoder.hasError()) return std::nullopt;
  return s;
}

std::optional<double> parseDecimal(const QString& text) {
  const QString t = text.trimmed();
  qsizetype i = 0;
  const qsizetype n = t.size();
  auto digits = [&] {
    const qsizetype start = i;
    while (i < n && t.at(i) >= u'0' && t.at(i) <= u'9') ++i;
    return i - start;
  };
  if (i < n && (t.at(i) == u'+' || t.at(i) == u'-')) ++i;
  qsizetype mantissa = digits();
  if (i < n && t.at(i) == u'.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return std::nullopt;
  if (i < n && (t.at(i) == u'e' || t.at(i) == u'E')) {
    ++i;
    if (i < n && (t.at(i) == u'+' || t.at(i) == u'-')) ++i;
    if (digits() == 0) return std::nullopt;
  }
  if (i != n) return std::nullopt;
  bool ok = false;
  const double d = t.toDouble(&ok);
  if (!ok || !std::isfinite(d)) return std::nullopt;
  return d;
}

}  // namespace model

std::optional<Comment> Comment::fromJson(const model::JsonObject& json, QString* error) {
  model::JsonReader r(json);
  Comment c;
  r.expectIntOrNone("id");
  c.user = r.optText("user");
  c.image = r.optText("image");
  c.created = r.optText("created");
  c.enabled = r.optBool("enabled");
  // With no content the text becomes "null", which is itself four base64 characters. Its first
  // byte is 0x9E, which cannot start UTF-8, so the content ends up empty with a printed message.
  const std::optional<QString> raw = r.optText("content");
  if (r.failed()) return r.finish(std::move(c), error);
  // The server sends the text as base64 of its UTF-8 bytes, sometimes wrapped in lines.
  QString text = raw.value_or(QStringLiteral("null"));
  // Line breaks must go first: decodeBase64 counts them in the length and rejects them as
  // characters.
  text.remove(QLatin1Char('\n'));
  QString why;
  std::optional<QByteArray> bytes;
  std::optional<QString> decoded;
  bool ascii = true;
  for (QChar ch : text)
    if (ch.unicode() > 0x7F) ascii = false;
  // Checked before toLatin1, which cannot represent characters beyond Latin-1.
  if (!ascii) {
    why = QStringLiteral("invalid base64 character");
  } else if ((bytes = model::decodeBase64(text.toLatin1(), &why))) {
    decoded = model::decodeUtf8(*bytes);
    if (!decoded) why = QStringLiteral("content is not UTF-8");
  }
  if (decoded) {
    c.content = *decoded;
  } else {
    vireo::print(QStringLiteral("Error decoding comment: ") + why);
  }
  return r.finish(std::move(c), error);
}

std::optional<Review> Review::fromJson(const model::JsonObject& json, QString* error) {
  model::JsonReader r(json);
  Review v;
  r.expectIntOrNone("id");
  v.user = r.optText("user");
  v.image = r.optText("image");
  v.content = r.optText("content");
  v.created = r.optText("created");
  if (r.failed()) return r.finish(std::move(v), error);
  // The rating may arrive as a number or as text, so 4.5 and "4.5" give the same value.
  const std::optional<model::JsonValue> rating = r.value("rating");
  std::optional<double> parsed;
  if (rating) parsed = model::asNumber(*rating);
  if (rating && !parsed) {
    if (const std::optional<QString> text = model::asText(*rating)) parsed = model::parseDecimal(*text);
  }
  if (parsed) v.rating = *parsed;
  else r.fail(QStringLiteral("\"rating\": not a decimal number (%1)").arg(model::kindName(rating)));
  return r.finish(std::move(v), error);
}
