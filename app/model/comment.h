#pragma once
// What users wrote about a title or a channel: comments and rated reviews.
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

#include "model/json_types.h"

class Comment {
 public:
  std::optional<QString> user;
  std::optional<QString> image;
  std::optional<QString> created;
  std::optional<bool> enabled;
  QString content;  // decoded from base64 of UTF-8; empty when that fails

  static std::optional<Comment> fromJson(const model::JsonObject& json, QString* error = nullptr);
  bool operator==(const Comment&) const = default;
};

class Review {
 public:
  std::optional<QString> user;
  std::optional<QString> image;
  std::optional<QString> content;
  std::optional<QString> created;
  double rating = 0.0;

  static std::optional<Review> fromJson(const model::JsonObject& json, QString* error = nullptr);
  bool operator==(const Review&) const = default;
};

namespace model {
// Base64 in the standard or the URL-safe alphabet (they may mix), padded to a multiple
// of four. None, with the reason, when the text is not base64.
std::optional<QByteArray> decodeBase64(const QByteArray& text, QString* error = nullptr);
// Strict UTF-8; none when the bytes are not valid UTF-8.
std::optional<QString> decodeUtf8(const QByteArray& bytes);
// A decimal real such as "4", "-0.5" or "1e3", blanks around it allowed; none otherwise.
std::optional<double> parseDecimal(const QString& text);
}  // namespace model
