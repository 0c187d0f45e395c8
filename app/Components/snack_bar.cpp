/*
 * Shows a message near the bottom of its parent and hides it after a delay. showMessage() sets the
 * text, places the bar and starts a timer; a serial number ties each timer to its message. The
 * parent's resizes are watched to keep a visible bar in position.
 */
#include "Components/snack_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>

#include <vireo/label.h>
#include <vireo/timers.h>

SnackBar::SnackBar(QWidget* parent) : QWidget(parent), label_(vireo::plainLabel(this)) {
  setObjectName(QStringLiteral("snackBar"));
  auto* l = new QHBoxLayout(this);
  l->setContentsMargins(20, 14, 20, 14);
  label_->setObjectName(QStringLiteral("snackBarText"));
  label_->setStyleSheet(QStringLiteral("color: white; font-size: 14px;"));
  label_->setWordWrap(true);
  l->addWidget(label_);
  hide();
  // The parent must not be null: it is used here at once.
  parent->installEventFilter(this);
}

QString SnackBar::text() const { return label_->text(); }

void SnackBar::showMessage(const QString& text, int ms) {
  label_->setText(text);
  // Placed after the text is set, because the bar's height depends on it.
  place();
  show();
  raise();
  const int serial = ++serial_;
  vireo::Timer::singleShot(this, ms, [this, serial] {
    // Only the newest message's timer hides the bar. With 4 s each, a message at 0 s and another
    // at 3 s: the timer at 4 s finds a newer serial, and the bar goes at 7 s.
    if (serial_ == serial) hide();
  });
}

void SnackBar::place() {
  QWidget* p = parentWidget();
  if (!p) return;
  const int w = std::min(p->width() - 32, 640);
  // The 40 px are the layout's side margins. The width is fixed before the size hint is read,
  // since wrapping decides the height.
  label_->setFixedWidth(std::max(80, w - 40));
  const int h = sizeHint().height();
  setGeometry((p->width() - w) / 2, p->height() - h - 24, w, h);
}

bool SnackBar::eventFilter(QObject* o, QEvent* e) {
  if (o == parentWidget() && e->type() == QEvent::Resize && isVisible()) place();
  return QWidget::eventFilter(o, e);
}

void SnackBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(50, 50, 50, 240));
  p.drawRoundedRect(rect(), 6, 6);
}
