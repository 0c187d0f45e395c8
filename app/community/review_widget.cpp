/*
 * Arranges one review as a row and works out the height it needs. The constructor places the
 * widgets inherited from CommunityRow beside its own, and set() fills them and may be called again
 * with another review. heightFor() needs no widget, so it repeats the layout's sums: a change to
 * margins, spacing or text size in the constructor has to be matched there.
 */
#include "community/review_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

#include <vireo/label.h>
#include <vireo/star_bar.h>

#include "skin/rating_text.h"
#include "community/community_page.h"

namespace {
constexpr int kTextPx = 12;
constexpr int kPad = 10;
// Height that heightFor() reserves for the avatar, name and score; the layout itself does not use
// it.
constexpr int kHeader = 36;
}  // namespace

// For example 3.25 becomes 32.5, rounds to 33 and gives 3.3.
double ReviewWidget::dp(double value) { return std::round(value * 10.0) / 10.0; }

QString ReviewWidget::dpText(double value) { return skin::ratingText(dp(value)); }

ReviewWidget::ReviewWidget(QWidget* parent)
    : CommunityRow(parent),
      rating_(vireo::plainLabel(this)),
      stars_(new vireo::StarBar(this)),
      text_(vireo::plainLabel(this)) {
  rating_->setObjectName(QStringLiteral("rating"));
  rating_->setStyleSheet(QStringLiteral("color: white; font-size: 13px; font-weight: 700;"));
  stars_->setStep(vireo::StarBar::Step::Half);
  stars_->setStarSize(12);
  stars_->setReadOnly(true);
  stars_->setItemBuilder(vireo::amberStarBuilder);
  stars_->setUnratedColor(QColor(0xFF, 0xC1, 0x07, 102));
  stars_->setOnChanged(vireo::printValue);
  text_->setObjectName(QStringLiteral("content"));
  text_->setWordWrap(true);
  text_->setStyleSheet(QStringLiteral("color: rgba(255,255,255,150); font-size: %1px;").arg(kTextPx));
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(kPad, kPad, kPad, kPad);
  l->setSpacing(6);
  auto* head = new QHBoxLayout();
  head->setSpacing(8);
  head->addWidget(avatar_, 0, Qt::AlignTop);
  auto* who = new QVBoxLayout();
  who->setSpacing(2);
  who->addWidget(user_);
  auto* when = new QHBoxLayout();
  when->setSpacing(4);
  when->addWidget(clock_);
  when->addWidget(created_, 1);
  who->addLayout(when);
  head->addLayout(who, 1);
  auto* score = new QVBoxLayout();
  score->setSpacing(2);
  score->addWidget(rating_, 0, Qt::AlignRight);
  score->addWidget(stars_, 0, Qt::AlignRight);
  head->addLayout(score);
  l->addLayout(head);
  l->addWidget(text_, 1);
}

// The number and the stars get the same rounded rating, so they cannot disagree. A review without
// text hides the label, while one with an empty text keeps it, the same distinction heightFor()
// makes.
void ReviewWidget::set(bool selected, const Review& review) {
  setHeader(selected, review.user, review.image, review.created);
  rating_->setText(dpText(review.rating) + QStringLiteral("/5"));
  stars_->setValue(dp(review.rating));
  text_->setText(review.content.value_or(QString()));
  text_->setVisible(review.content.has_value());
}

QString ReviewWidget::ratingText() const { return rating_->text(); }
QString ReviewWidget::text() const { return text_->text(); }
// Asks isHidden() because isVisible() would also be false while a parent is hidden.
bool ReviewWidget::textShown() const { return !text_->isHidden(); }

// Without text the height is 10 + 36 + 10 = 56. A text one line high, up to 14 px, adds 6 + 14 + 8
// and gives 84. The text is measured 16 px narrower than the margins leave, so at width 300 it
// wraps at 264.
int ReviewWidget::heightFor(const Review& review, int width) {
  int h = kPad + kHeader + kPad;
  if (review.content) {
    QFont f;
    f.setPixelSize(kTextPx);
    const QRect r = QFontMetrics(f).boundingRect(QRect(0, 0, std::max(40, width - 2 * kPad - 16), 100000),
                                                 Qt::TextWordWrap, *review.content);
    h += 6 + std::max(r.height(), 14) + 8;
  }
  return h;
}
