/*
 * Builds a prompt that covers its parent: a dark panel along the bottom with texts and a QR
 * picture, and a translucent veil above it. The constructor lays everything out once and leaves it
 * hidden; setValues then stores the close callback and places, raises and shows the prompt.
 * place() derives the whole geometry from the parent's size and runs again when either widget is
 * resized. A tap on the veil only calls the callback, so hiding the prompt is left to the caller.
 */
#include "details/subscribe_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <vireo/label.h>
#include <vireo/network_image.h>
#include <vireo/paint.h>

#include "config/config.h"
#include "skin/style.h"
#include "Components/glyph.h"

namespace {
constexpr char32_t kPlayArrow = 0xE037;
constexpr char32_t kDownload = 0xE2C4;
constexpr char32_t kDirectionsOff = 0xF10F;

QLabel* text(const QString& s, qreal size, bool bold, QWidget* parent) {
  QLabel* l = vireo::plainLabel(s, parent);
  l->setFont(skin::textFont(size, bold ? QFont::Bold : QFont::Normal));
  l->setStyleSheet(QStringLiteral("color: white;"));
  l->setWordWrap(true);
  return l;
}

}  // namespace

QString SubscribeDialog::pageUrl() { return config::websitePage(QStringLiteral("/subscription/subscribe.html")); }
QString SubscribeDialog::qrUrl() { return config::qrCodeImageUrl(pageUrl()); }

SubscribeDialog::SubscribeDialog(QWidget* parent) : QWidget(parent), url(pageUrl()), panel_(new QWidget(this)) {
  setObjectName(QStringLiteral("subscribeDialog"));
  panel_->setObjectName(QStringLiteral("subscribePanel"));
  panel_->setAutoFillBackground(true);
  QPalette pal = panel_->palette();
  pal.setColor(QPalette::Window, QColor(0x15, 0x15, 0x15));
  panel_->setPalette(pal);
  // Labels let mouse events they don't use go up to their parent. The filter stops them at the
  // panel, before they reach this widget's own mouse handlers.
  panel_->installEventFilter(this);

  auto* row = new QHBoxLayout(panel_);
  row->setContentsMargins(40, 24, 40, 24);
  row->setSpacing(30);
  auto* left = new QVBoxLayout();
  left->setSpacing(12);
  left->addStretch(1);
  left->addWidget(text(QStringLiteral("Be premium be free"), 30, true, panel_));
  left->addWidget(text(QStringLiteral("Subscribe now. and enjoy an ad-free experiance ,and focus on the essential content"),
                       16, false, panel_));
  const std::pair<char32_t, const char*> perks[] = {{kPlayArrow, "Watch premium content"},
                                                     {kDownload, "Download premium content"},
                                                     {kDirectionsOff, "Turn off all ads in all platforms"}};
  for (const auto& [glyph, line] : perks) {
    auto* l = new QHBoxLayout();
    l->setSpacing(12);
    l->addWidget(makeGlyph(glyph, 26, Qt::white, panel_));
    l->addWidget(text(QString::fromUtf8(line), 16, false, panel_), 1);
    left->addLayout(l);
  }
  left->addStretch(1);
  row->addLayout(left, 1);

  auto* bar = new QWidget(panel_);
  bar->setFixedWidth(2);
  bar->setStyleSheet(QStringLiteral("background: rgba(255,255,255,90);"));
  row->addWidget(bar);

  auto* right = new QVBoxLayout();
  right->setSpacing(10);
  right->addWidget(text(QStringLiteral("Subscribe now !"), 24, true, panel_));
  auto* qrRow = new QHBoxLayout();
  auto* white = new QWidget(panel_);
  white->setObjectName(QStringLiteral("qrSquare"));
  white->setAutoFillBackground(true);
  QPalette wp = white->palette();
  wp.setColor(QPalette::Window, Qt::white);
  white->setPalette(wp);
  white->setFixedSize(170, 170);
  qr_ = new vireo::NetworkImage(white);
  qr_->setObjectName(QStringLiteral("qrImage"));
  qr_->setFit(vireo::ImageFit::Contain);
  // A 158-pixel picture in the 170-pixel square leaves a white rim of 6 pixels on each side, which
  // keeps the code's edge apart from the dark panel.
  qr_->setGeometry(6, 6, 158, 158);
  qr_->setSource(qrUrl());
  qrRow->addWidget(white);
  address_ = text(QStringLiteral("Scan the QR Code or go to : \n") + url + QStringLiteral(" \n") +
                      QStringLiteral("and complete your subscription then restart the tv app !"),
                  15, false, panel_);
  address_->setObjectName(QStringLiteral("subscribeAddress"));
  qrRow->addWidget(address_, 1);
  right->addLayout(qrRow);
  right->addStretch(1);
  row->addLayout(right, 1);

  // The prompt is in no layout of its parent, so it has to watch the parent's resizes to go on
  // covering it.
  if (parent) parent->installEventFilter(this);
  hide();
}

SubscribeDialog::SubscribeDialog(std::function<void()> onClose, bool visible, QWidget* parent)
    : SubscribeDialog(parent) {
  setValues(std::move(onClose), visible);
}

void SubscribeDialog::setValues(std::function<void()> onClose, bool visible) {
  // The callback is replaced even when the call hides the prompt. Placing comes before showing, so
  // the prompt appears at its right size.
  onClose_ = std::move(onClose);
  if (visible) {
    place();
    raise();
  }
  setVisible(visible);
}

void SubscribeDialog::place() {
  // Setting a geometry that is already in force causes no new resize event, so the call from
  // resizeEvent does not loop.
  if (parentWidget()) setGeometry(parentWidget()->rect());
  // The panel takes 45 % of the height, held between 300 and 420: 1080 gives 420, 720 gives 324
  // and 600 gives 300. In a prompt lower than 300 the lower bound becomes the height itself, so a
  // height of 200 is filled completely.
  const int h = std::clamp(height() * 45 / 100, std::min(height(), 300), 420);
  panel_->setGeometry(0, height() - h, width(), h);
}

void SubscribeDialog::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  place();
}

void SubscribeDialog::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(QRect(0, 0, width(), panel_->y()), QColor(0, 0, 0, 190));
}

// A press and a release on the veil close the prompt, once; the panel takes taps and does nothing.
void SubscribeDialog::mousePressEvent(QMouseEvent* e) {
  pressedOnVeil_ = e->button() == Qt::LeftButton && e->position().y() < panel_->y();
  e->accept();
}

void SubscribeDialog::mouseReleaseEvent(QMouseEvent* e) {
  const bool veil = pressedOnVeil_ && e->button() == Qt::LeftButton && e->position().y() < panel_->y();
  // Cleared before the callback runs: another release needs a new press on the veil to count.
  pressedOnVeil_ = false;
  e->accept();
  if (veil && onClose_) onClose_();
}

bool SubscribeDialog::eventFilter(QObject* o, QEvent* e) {
  if (o == parentWidget() && e->type() == QEvent::Resize) place();
  if (o == panel_ && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease)) {
    // Returning true keeps mousePressEvent from running, so a mark left by an earlier press on the
    // veil has to be cleared here.
    pressedOnVeil_ = false;
    return true;
  }
  return QWidget::eventFilter(o, e);
}
