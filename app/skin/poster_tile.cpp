#include "skin/poster_tile.h"

#include <QCache>
#include <QPainter>
#include <QPainterPath>

#include "skin/style.h"

namespace skin {
namespace {
// The blue-grey of the Material palette behind a picture that is not there yet.
const QColor kCard(0x60, 0x7d, 0x8b);
}  // namespace

PosterTile::PosterTile(QWidget* parent, TileLook look) : QWidget(parent), focus_(0.0, this), look_(look) {
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  setObjectName(QStringLiteral("posterTile"));
  focus_.setOnChange([this](double) { update(); });
}

PosterTile::PosterTile(bool focused, const Poster& poster, QWidget* parent, TileLook look) : PosterTile(parent, look) {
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

QRectF PosterTile::pictureRect() const {
  const QRectF card = cardRect();
  // The border takes its room from the moment the focus comes (it fades in over the
  // picture's new frame): two sizes of picture, not one per frame of the fade.
  if (!look_.pictureInsideBorder || !focused_) return card;
  return card.adjusted(kBorder, kBorder, -kBorder, -kBorder);
}

namespace {

// The sublabel badge with its shadow, drawn once per text.
const QPixmap& badgeFor(const QString& text, qreal maxWidth, qreal dpr) {
  static QCache<QString, QPixmap> cache(200);
  const QString key = text + QLatin1Char('/') + QString::number(maxWidth) + QLatin1Char('/') + QString::number(dpr);
  if (QPixmap* hit = cache.object(key)) return *hit;
  const QFont f = textFont(10, QFont::Bold);
  const QFontMetricsF fm(f);
  const qreal w = std::min<qreal>(fm.horizontalAdvance(text) + 8, maxWidth);
  const QSizeF size(maxWidth + 4, 15 + 4);
  QImage img((size * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
  img.setDevicePixelRatio(dpr);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QRectF strip(0, 0, w, 15);
  QPainterPath tab;
  tab.moveTo(strip.topLeft());
  tab.lineTo(strip.right() - 7, strip.top());
  tab.quadTo(strip.topRight(), QPointF(strip.right(), strip.top() + 7));
  tab.lineTo(strip.right(), strip.bottom() - 7);
  tab.quadTo(strip.bottomRight(), QPointF(strip.right() - 7, strip.bottom()));
  tab.lineTo(strip.bottomLeft());
  tab.closeSubpath();
  p.save();
  p.setClipRect(QRectF(0, 0, maxWidth, size.height()));
  vireo::paintShadow(p, strip.translated(2, 0), 3, black(50), 1);
  p.restore();
  p.setClipRect(QRectF(0, 0, maxWidth, size.height()));
  p.fillPath(tab, Qt::white);
  p.setFont(f);
  p.setPen(Qt::black);
  p.drawText(strip.adjusted(4, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
  p.end();
  auto* pm = new QPixmap(QPixmap::fromImage(img));
  cache.insert(key, pm);
  return *pm;
}

// The card without its picture: blue-grey while it loads, with an icon when it failed.
const QPixmap& emptyCard(bool failed, qreal dpr) {
  static QPixmap cards[2];
  static qreal madeFor = 0;
  if (madeFor != dpr || cards[0].isNull()) {
    for (int i = 0; i < 2; ++i) {
      QImage img(QSize(PosterTile::kCardWidth, PosterTile::kCardHeight) * dpr, QImage::Format_ARGB32_Premultiplied);
      img.setDevicePixelRatio(dpr);
      img.fill(Qt::transparent);
      QPainter p(&img);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(Qt::NoPen);
      p.setBrush(kCard);
      const QRectF card(0, 0, PosterTile::kCardWidth, PosterTile::kCardHeight);
      p.drawRoundedRect(card, 7, 7);
      if (i == 1) vireo::paintErrorIcon(p, card);
      p.end();
      cards[i] = QPixmap::fromImage(img);
    }
    madeFor = dpr;
  }
  return cards[failed ? 1 : 0];
}

}  // namespace

void PosterTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF card = cardRect();
  const double t = focus_.value();
  // The glow, the blue-grey card and the border are drawn once per tile size and copied (at
  // the focus's strength while it fades): drawn afresh, a blurred glow and a round stroke cost
  // a moving row most of its frame.
  const qreal dpr = devicePixelRatioF();
  const QString at = QStringLiteral("%1,%2 ").arg(card.x()).arg(card.y());
  if (t > 0.0)
    vireo::copyLayer(p, vireo::sharedLayer(QStringLiteral("tile glow ") + at, size(), dpr, [&](QPainter& lp) {
      vireo::paintShadow(lp, card, 7, QColor(255, 255, 255), 5);
    }), 230.0 / 255.0 * t);
  // The picture, fitted and rounded once; the border is drawn over its edge, or round it.
  // While the glow shows round the card, its corners must let the glow through.
  const QColor corners = t > 0.0 ? QColor() : backdrop_;
  const QRectF picture = pictureRect();
  if (picture != card) {
    // The blue-grey card shows in the border's ring until the border covers it.
    vireo::copyLayer(p, vireo::sharedLayer(QStringLiteral("tile card ") + at, size(), dpr, [&](QPainter& lp) {
      lp.setPen(Qt::NoPen);
      lp.setBrush(kCard);
      lp.drawRoundedRect(card, 7, 7);
    }));
  }
  if (!image_.paintRounded(p, picture, look_.pictureRadius, vireo::ImageFit::Cover, this, corners))
    p.drawPixmap(card.topLeft(),
                 emptyCard(image_.status() == vireo::ImagePainter::Status::Failed, dpr));
  if (t > 0.0)
    vireo::copyLayer(p, vireo::sharedLayer(QStringLiteral("tile border ") + at, size(), dpr, [&](QPainter& lp) {
      lp.setPen(QPen(Qt::white, kBorder));
      lp.setBrush(Qt::NoBrush);
      lp.drawRoundedRect(card.adjusted(1, 1, -1, -1), 6, 6);
    }), t);
  if (showsBadge()) {
    p.drawPixmap(QPointF(card.left(), card.top() + 10), badgeFor(*poster_.sublabel, card.width(), dpr));
  }
}

}  // namespace skin
