/*
 * Shows a black panel with a spinner child and a painted caption, centred as one group. textRect()
 * is the shared measure: the resize places the spinner from it and the paint draws the words in
 * it, so both must keep using the same font.
 */
#include "Components/loading_widget.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include "Components/loading_indicator.h"

namespace {
constexpr int kSpinner = 24;
constexpr int kGap = 12;

QFont loadingFont() {
  QFont f;
  f.setPixelSize(18);
  return f;
}
}  // namespace

LoadingWidget::LoadingWidget(bool isLoading, QWidget* parent)
    : QWidget(parent), spinner_(new LoadingIndicator(this, kSpinner, 3)) {
  setObjectName(QStringLiteral("loadingWidget"));
  // Qt no longer clears the background, so paintEvent must fill the whole rectangle.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setLoading(isLoading);
}

void LoadingWidget::setLoading(bool isLoading) {
  loading_ = isLoading;
  // Hiding the panel also hides the spinner, whose hide event stops its timer.
  setVisible(isLoading);
}

QRect LoadingWidget::textRect() const {
  const QFontMetrics fm(loadingFont());
  const int w = fm.horizontalAdvance(text());
  // In a panel 400 wide, a text of 84 makes a group of 24 + 12 + 84 = 120; it starts at 140 and
  // the text at 176.
  const int x = (width() - (kSpinner + kGap + w)) / 2 + kSpinner + kGap;
  return QRect(x, (height() - fm.height()) / 2, w, fm.height());
}

void LoadingWidget::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  const QRect t = textRect();
  spinner_->move(t.left() - kGap - kSpinner, (height() - kSpinner) / 2);
}

void LoadingWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  p.setFont(loadingFont());
  p.setPen(Qt::white);
  p.drawText(textRect(), Qt::AlignCenter, text());
}

// Taps end here: the page under the panel is not ready for them.
void LoadingWidget::mousePressEvent(QMouseEvent* e) { e->accept(); }
void LoadingWidget::mouseReleaseEvent(QMouseEvent* e) { e->accept(); }
void LoadingWidget::mouseDoubleClickEvent(QMouseEvent* e) { e->accept(); }
