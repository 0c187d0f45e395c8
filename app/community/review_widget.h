#pragma once
// One rated review: avatar, author over the date, the rating as a number and as half
// stars, and the text when there is one.
#include <QString>
#include <QWidget>

#include "model/comment.h"

#include "community/community_page.h"

class QLabel;
namespace vireo {
class StarBar;
}

class ReviewWidget : public community::CommunityRow {
  Q_OBJECT
 public:
  explicit ReviewWidget(QWidget* parent = nullptr);
  void set(bool selected, const Review& review);

  // The rating to one decimal place, halves away from zero.
  static double dp(double value);
  // dp(value) in its shortest form with at least one decimal: "4.0", "3.3".
  static QString dpText(double value);
  // Height of the row for `review` at `width`.
  static int heightFor(const Review& review, int width);

  QString ratingText() const;
  // The review's text, or "" when it has none (the row shows no text line then).
  QString text() const;
  bool textShown() const;
  vireo::StarBar* stars() const { return stars_; }

 private:
  QLabel* rating_;
  vireo::StarBar* stars_;
  QLabel* text_;
};
