/*
 * Draws a turning arc whose whole state is one step counter: a timer advances it and asks for a
 * repaint, and the paint derives the arc's start and length from it. Showing starts the timer and
 * hiding stops it, so the ring resumes at the step it had.
 */
#include "Components/loading_indicator.h"

#include <QPainter>
#include <QTimer>
#include <cmath>

LoadingIndicator::LoadingIndicator(QWidget* parent, int diameter, qreal strokeWidth, QColor color)
    : QWidget(parent), timer_(new QTimer(this)), stroke_(strokeWidth), color_(color) {
  setFixedSize(diameter, diameter);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  timer_->setInterval(16);
  connect(timer_, &QTimer::timeout, this, [this] {
    // 1332 steps of 16 ms last about 21.3 s. In that time the ring makes 4 whole turns and the
    // sweep 3 whole waves, so the wrap to 0 shows no jump.
    step_ = (step_ + 1) % 1332;
    update();
  });
}

void LoadingIndicator::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  timer_->start();
}

void LoadingIndicator::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  timer_->stop();
}

void LoadingIndicator::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Half the pen falls outside the arc's rectangle; a stroke of 4 gives an inset of 3 and stays
  // unclipped.
  const qreal inset = stroke_ / 2 + 1;
  const QRectF r = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
  // The arc grows and shrinks while the ring turns, like a material spinner.
  const qreal t = step_ / 1332.0;
  const qreal sweep = 20 + 250 * (0.5 - 0.5 * std::cos(t * 2 * M_PI * 3));
  const qreal start = -360.0 * t * 4;
  QPen pen(color_, stroke_);
  pen.setCapStyle(Qt::RoundCap);
  p.setPen(pen);
  // drawArc counts in sixteenths of a degree, and negative angles run clockwise.
  p.drawArc(r, static_cast<int>(start * 16), static_cast<int>(-sweep * 16));
}
