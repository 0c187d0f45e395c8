/*
 * Draws one review as a row: avatar, name and date at the left, score and stars at the right, and
 * the text below. The constructor builds the layout once and `set` refills it, so one widget can
 * serve different reviews in turn. `heightFor` works out the row's height without a widget, from
 * its own sum of paddings, so a change to the layout has to be matched there.
 */
#include "ui/review/review_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include <vireo/label.h>
#include <vireo/star_bar.h>

#include "ui/comment/community_page.h"

namespace {
constexpr char32_t kClockGlyph = 0xe192;
constexpr int kTextPx = 12;
constexpr int kPad = 10;
constexpr int kHeader = 36;
}  // namespace

// Rounds to one decimal, halves away from zero: 3.46 gives 3.5.
double ReviewWidget::dp(double value) { return std::round(value * 10.0) / 10.0; }

// A whole number prints without a point, so `.0` is added: 4.04 rounds to 4 and shows as `4.0`.
// Exponent, `nan` and `inf` forms are left alone.
QString ReviewWidget::dpText(double value) {
  QString t = QString::number(dp(value), 'g', QLocale::FloatingPointShortest);
  if (!t.contains(QLatin1Char('.')) && !t.contains(QLatin1Char('e')) && !t.contains(QLatin1Char('n')) &&
      !t.contains(QLatin1Char('i')))
    t += QStringLiteral(".0");
  return t;
}

ReviewWidget::ReviewWidget(QWidget* parent)
    : QWidget(parent),
      avatar_(new community::Avatar(25, this)),
      user_(vireo::plainLabel(this)),
      created_(vireo::plainLabel(this)),
      rating_(vireo::plainLabel(this)),
      stars_(new vireo::StarBar(this)),
      text_(vireo::plainLabel(this)) {
  user_->setObjectName(QStringLiteral("user"));
  user_->setStyleSheet(QStringLiteral("color: white; font-size: 13px; font-weight: 700;"));
  // Ignores the label's own width hint, so a long name can't widen the row and is cut by
  // `elideUser` instead.
  user_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  created_->setObjectName(QStringLiteral("created"));
  created_->setStyleSheet(QStringLiteral("color: rgba(255,255,255,170); font-size: 11px;"));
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
  when->addWidget(community::makeGlyph(kClockGlyph, 11, QColor(255, 255, 255, 170), this));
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

void ReviewWidget::set(bool selected, const Review& review) {
  selected_ = selected;
  avatar_->setSource(review.image.value_or(QString()));
  fullUser_ = review.user.value_or(QString());
  elideUser();
  created_->setText(review.created.value_or(QString()));
  rating_->setText(dpText(review.rating) + QStringLiteral("/5"));
  stars_->setValue(dp(review.rating));
  text_->setText(review.content.value_or(QString()));
  // Hidden only when the review has no text at all; an empty string still takes its place, as in
  // `heightFor`.
  text_->setVisible(review.content.has_value());
  update();
}

QString ReviewWidget::created() const { return created_->text(); }
QString ReviewWidget::ratingText() const { return rating_->text(); }
QString ReviewWidget::text() const { return text_->text(); }
bool ReviewWidget::textShown() const { return !text_->isHidden(); }

// Without text the height is 10 + 36 + 10 = 56; a single line of up to 14 pixels adds 6 + 14 + 8,
// which makes 84.
int ReviewWidget::heightFor(const Review& review, int width) {
  int h = kPad + kHeader + kPad;
  if (review.content) {
    QFont f;
    f.setPixelSize(kTextPx);
    // Measures 16 pixels narrower than the row's inner width, so the line count errs on the tall
    // side.
    const QRect r = QFontMetrics(f).boundingRect(QRect(0, 0, std::max(40, width - 2 * kPad - 16), 100000),
                                                 Qt::TextWordWrap, *review.content);
    h += 6 + std::max(r.height(), 14) + 8;
  }
  return h;
}

// Cuts from `fullUser_`, not from the label's text, so a name shortened once grows back when the
// row widens.
void ReviewWidget::elideUser() {
  user_->setText(QFontMetrics(user_->font()).elidedText(fullUser_, Qt::ElideRight, std::max(20, user_->width())));
}

void ReviewWidget::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  elideUser();
}

void ReviewWidget::paintEvent(QPaintEvent*) { community::paintRowFrame(this, selected_); }
