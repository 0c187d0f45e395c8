#include "skin/poster_tile.h"

#include <QPainter>
#include <QPainterPath>

#include "skin/style.h"

namespace skin {
namespace {
// The blue-grey of the Material palette behind a picture that is not there yet.
const QColor kCard(0x60, 0x7d, 0x8b);
}  // namespace

PosterTile::PosterTile(QWidget* parent) : QWidget(parent), focus_(0.0, this) {
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  setObjectName(QStringLiteral("posterTile"));
  focus_.setOnChange([this](double) { update(); });
}

PosterTile::PosterTile(bool focused, const Poster& poster, QWidget* parent) : PosterTile(parent) {
  setPoster(poster);
  setFocused(focused, false);
}

void PosterTile::setPoster(const Poster& poster) {
  const bool same = poster.id == poster_.id && poster.image == poster_.image && poster.label == poster_.label &&
                    poster.sublabel == poster_.sublabel && image_.status() != vireo::ImagePainter::Status::None;
  poster_ = poster;
  if (same) return;
  image_.setSource(poster.image.value_or(QString()));
  update();
}

void PosterTile::setFocused(bool focused, bool animate) {
  if (focused == focused_ && (animate || !focus_.isRunning())) return;
  focused_ = focused;
  if (animate) focus_.animateTo(focused ? 1.0 : 0.0, kFocusMs, vireo::curves::linear);
  else focus_.jumpTo(focused ? 1.0 : 0.0);
  update();
}

bool PosterTile::showsBadge() const { return poster_.label.has_value() && poster_.sublabel.has_value(); }

QRectF PosterTile::cardRect() const {
  const qreal top = std::max<qreal>(kMargin, (height() - kCardHeight) / 2.0);
  return QRectF(kMargin, top, kCardWidth, kCardHeight);
}

void PosterTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QRectF card = cardRect();
  const double t = focus_.value();
  if (t > 0.0) vireo::paintShadow(p, card, 7, QColor(255, 255, 255, static_cast<int>(230 * t)), 5);
  QPainterPath cardPath;
  cardPath.addRoundedRect(card, 7, 7);
  p.fillPath(cardPath, kCard);
  // A focused card insets its picture by the border's width.
  const qreal border = 2.0 * t;
  const QRectF inner = card.adjusted(border, border, -border, -border);
  QPainterPath clip;
  clip.addRoundedRect(inner, 5, 5);
  p.save();
  p.setClipPath(clip);
  const bool drawn = image_.paint(p, inner, vireo::ImageFit::Cover, this);
  p.restore();
  if (!drawn && image_.status() == vireo::ImagePainter::Status::Failed) {
    const QRectF icon(inner.center().x() - 16, inner.center().y() - 16, 32, 32);
    vireo::paintIcon(p, icon, vireo::icons::brokenImage, white(70));
  }
  if (t > 0.0) {
    p.setPen(QPen(QColor(255, 255, 255, static_cast<int>(255 * t)), 2.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(card.adjusted(1, 1, -1, -1), 6, 6);
  }
  if (showsBadge()) {
    const QFont f = textFont(10, QFont::Bold);
    const QFontMetricsF fm(f);
    const qreal w = std::min<qreal>(fm.horizontalAdvance(*poster_.sublabel) + 8, card.width());
    const QRectF strip(card.left(), card.top() + 10, w, 15);
    QPainterPath tab;
    tab.moveTo(strip.topLeft());
    tab.lineTo(strip.right() - 7, strip.top());
    tab.quadTo(strip.topRight(), QPointF(strip.right(), strip.top() + 7));
    tab.lineTo(strip.right(), strip.bottom() - 7);
    tab.quadTo(strip.bottomRight(), QPointF(strip.right() - 7, strip.bottom()));
    tab.lineTo(strip.bottomLeft());
    tab.closeSubpath();
    vireo::paintShadow(p, strip.translated(2, 0), 3, black(50), 1);
    p.save();
    p.setClipRect(card);
    p.fillPath(tab, Qt::white);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(strip.adjusted(4, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
               fm.elidedText(*poster_.sublabel, Qt::ElideNone, strip.width()));
    p.restore();
  }
}

}  // namespace skin
