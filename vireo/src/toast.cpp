/*
 * Shows a short message near the bottom of a window, as a child widget that lets the mouse
 * through. Toast::show() removes the window's earlier toasts; the constructor then lays out,
 * places and shows the new one and starts the timer that ends it. An event filter on the window
 * places it again on resize and raises it over children added later.
 */
#include "vireo/toast.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>

#include "vireo/app.h"
#include "vireo/timers.h"

namespace vireo {
namespace {
constexpr int kBottomMargin = 56;
constexpr int kMaxWidth = 560;

QWidget* windowOf(QWidget* anywhere) {
  if (!anywhere) anywhere = engineView();
  return anywhere ? anywhere->window() : nullptr;
}
}  // namespace

Toast* Toast::current(QWidget* anywhere) {
  QWidget* w = windowOf(anywhere);
  if (!w) return nullptr;
  // A replaced or expired toast stays a child until its deferred deletion runs, so hidden ones are
  // passed over.
  for (Toast* t : w->findChildren<Toast*>(QString(), Qt::FindDirectChildrenOnly))
    if (!t->isHidden()) return t;
  return nullptr;
}

Toast* Toast::show(QWidget* anywhere, const QString& text, const QColor& background, int ms) {
  QWidget* w = windowOf(anywhere);
  if (!w) return nullptr;
  for (Toast* old : w->findChildren<Toast*>(QString(), Qt::FindDirectChildrenOnly)) {
    old->hide();
    old->deleteLater();
  }
  return new Toast(w, text, background, ms);
}

Toast::Toast(QWidget* window, const QString& text, const QColor& background, int ms)
    : QWidget(window), label_(new QLabel(this)), background_(background), ms_(ms) {
  setObjectName(QStringLiteral("toast"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  auto* l = new QHBoxLayout(this);
  l->setContentsMargins(18, 10, 18, 10);
  // Messages come from servers: never read as markup.
  label_->setTextFormat(Qt::PlainText);
  label_->setText(text);
  label_->setWordWrap(true);
  label_->setAlignment(Qt::AlignCenter);
  QFont f = label_->font();
  f.setPixelSize(15);
  label_->setFont(f);
  QPalette pal = label_->palette();
  pal.setColor(QPalette::WindowText, Qt::white);
  label_->setPalette(pal);
  label_->setStyleSheet(QStringLiteral("background: transparent; color: white;"));
  l->addWidget(label_);
  window->installEventFilter(this);
  place();
  QWidget::show();
  raise();
  // The toast owns its timer: one replaced early takes the timer with it when deleted.
  Timer::singleShot(this, ms, [this] {
    hide();
    deleteLater();
  });
}

QString Toast::text() const { return label_->text(); }

QColor Toast::textColor() const { return label_->palette().color(QPalette::WindowText); }

void Toast::place() {
  QWidget* w = parentWidget();
  if (!w) return;
  // The floor of 120 keeps the upper bound above the 80 that clamp() needs below it. In a window
  // 400 wide, maxW is 352; a text 500 wide asks for 540 and gets 352, and the label gets 316, the
  // rest being the two side margins of 18.
  const int maxW = std::min(kMaxWidth, std::max(120, w->width() - 48));
  const int natural = label_->fontMetrics().horizontalAdvance(label_->text()) + 40;
  const int width = std::clamp(natural, 80, maxW);
  label_->setFixedWidth(width - 36);
  const int h = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
  // In a window too low for the margin, the toast starts at the top edge instead of above it.
  setGeometry((w->width() - width) / 2, std::max(0, w->height() - kBottomMargin - h), width, h);
}

bool Toast::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget()) {
    if (event->type() == QEvent::Resize) place();
    // Whatever the window shows later (a page, a dialog) stays under the toast.
    if (event->type() == QEvent::ChildAdded) QMetaObject::invokeMethod(this, &QWidget::raise, Qt::QueuedConnection);
  }
  return QWidget::eventFilter(watched, event);
}

void Toast::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(background_);
  // Half the height gives round ends up to a height of 44; taller toasts keep a radius of 22.
  const qreal r = std::min(height() / 2.0, 22.0);
  p.drawRoundedRect(QRectF(rect()), r, r);
}

}  // namespace vireo
