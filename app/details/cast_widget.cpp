/*
 * Paints round actor cards and strings them together in a horizontal list. CastRow keeps the
 * actors and the focus pair and, through two delegate functions, makes cards and fills them for an
 * index; a card reduces the pair to one flag and skips values that change nothing. Painting goes
 * through cached layers, so that a moving row copies finished cards. Mouse events on the cards are
 * caught by the row's event filter, which reports the tapped index.
 */
#include "details/cast_widget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "skin/style.h"

namespace {
const QColor kPurple(0x9c, 0x27, 0xb0);
const QColor kGrey(255, 255, 255, 40);
}  // namespace

CastWidget::CastWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("castWidget"));
  setFixedSize(kWidth, kHeight);
}

CastWidget::CastWidget(int index, int focusedColumn, int focusedRow, int row, const Actor& actor, QWidget* parent)
    : CastWidget(parent) {
  setValues(index, focusedColumn, focusedRow, row, actor);
}

void CastWidget::setValues(int index, int focusedColumn, int focusedRow, int row, const Actor& actor) {
  // Comparing focus as one flag means that a focus move elsewhere in the row leaves this card
  // alone. An image with status None is let through, so that a new card gets its source even if
  // index, focus and actor equal the defaults.
  const bool focused = focusedRow == row && index == focusedColumn;
  if (index == index_ && focused == focused_ && actor == actor_ && image_.status() != vireo::ImagePainter::Status::None)
    return;
  index_ = index;
  focused_ = focused;
  // The source is set again only for another actor or an image with status None, so a focus change
  // keeps the loaded picture. This comparison has to come before actor_ is overwritten.
  if (!(actor == actor_) || image_.status() == vireo::ImagePainter::Status::None)
    image_.setSource(actor.image.value_or(QString()));
  actor_ = actor;
  // The first card carries the row's left inset inside itself: it is 150 wide, the others 120.
  setFixedSize(kWidth + (index == 0 ? kFirstInset : 0), kHeight);
  update();
}

void CastWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The card moves with its row: drawn once per look and picture, then copied.
  const QString key = image_.look() + QLatin1Char('\n') + QString::number(index_ == 0) + QString::number(focused_) +
                      actor_.name.value_or(QString()) + QLatin1Char('\n') + actor_.role.value_or(QString());
  // The key must hold whatever paintCard draws from, or a stale layer is shown after a change. The
  // line break between name and role keeps "A" with "BC" apart from "AB" with "C".
  layer_.paint(p, this, key, [this](QPainter& lp) { paintCard(lp); });
}

void CastWidget::paintCard(QPainter& p) {
  // The round picture comes cut from the decoder and the disc and the ring are shared
  // layers, so a picture's arrival blends nothing through a clip (Qt hands such blends to
  // worker threads and waits for them).
  p.setRenderHint(QPainter::Antialiasing);
  const qreal dpr = devicePixelRatioF();
  const qreal left = index_ == 0 ? kFirstInset : 0;
  // The circle starts 40 from the card's own left edge, so at x 70 on the first card and at 40 on
  // the others.
  const QRectF circle(left + (kWidth - kCircle) / 2.0, kCircleTop, kCircle, kCircle);
  // The inset is part of the shared layers' names because it shifts the circle; without it a first
  // card and a later one would ask for different drawings by one name.
  const QString at = QStringLiteral("%1 ").arg(left);
  if (focused_) {
    // The glow stays outside the circle: a picture-less disc is see-through.
    QPainterPath outside;
    // With Qt's default odd-even fill, the rectangle plus the ellipse inside it leaves just the
    // area outside the circle.
    outside.addRect(QRectF(rect()));
    outside.addEllipse(circle);
    p.save();
    p.setClipPath(outside);
    vireo::paintShadow(p, circle, kCircle / 2.0, kPurple, 10);
    p.restore();
  }
  vireo::copyLayer(p, vireo::sharedLayer(QStringLiteral("cast disc ") + at, size(), dpr, [&](QPainter& lp) {
    lp.setRenderHint(QPainter::Antialiasing);
    lp.setPen(Qt::NoPen);
    lp.setBrush(QColor(255, 255, 255, 30));
    lp.drawEllipse(circle);
  }));
  image_.paintRounded(p, circle, kCircle / 2.0, vireo::ImageFit::Cover, this);
  // The ring lies over the picture's edge, inside the circle.
  if (focused_)
    vireo::copyLayer(p, vireo::sharedLayer(QStringLiteral("cast ring ") + at, size(), dpr, [&](QPainter& lp) {
      lp.setRenderHint(QPainter::Antialiasing);
      lp.setPen(QPen(kPurple, kRing));
      lp.setBrush(Qt::NoBrush);
      // A pen is centred on its path, so the 2 wide ring is drawn 1 further in and its outer edge
      // meets the circle.
      lp.drawEllipse(circle.adjusted(kRing / 2.0, kRing / 2.0, -kRing / 2.0, -kRing / 2.0));
    }));
  const QRectF name(left, circle.bottom(), kWidth, 14);
  skin::paintText(p, name, actor_.name.value_or(QStringLiteral("Unknown")), nameFont(), Qt::white, 1, Qt::AlignHCenter);
  skin::paintText(p, name.translated(0, 14), actor_.role.value_or(QString()), roleFont(), skin::white(60), 1,
                  Qt::AlignHCenter);
}

QFont CastWidget::nameFont() { return skin::textFont(skin::pt(9), QFont::Bold); }
QFont CastWidget::roleFont() { return skin::textFont(skin::pt(7)); }

CastLoadingWidget::CastLoadingWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("castLoading"));
  setMinimumHeight(CastWidget::kHeight);
}

void CastLoadingWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(kGrey);
  for (int i = 0; i < kCards; ++i) {
    const qreal x = CastWidget::kFirstInset + i * CastWidget::kWidth;
    // Stops at the first card that starts beyond the right edge; kCards is the upper limit on a
    // very wide row.
    if (x > width()) break;
    const qreal cx = x + (CastWidget::kWidth - CastWidget::kCircle) / 2.0;
    const qreal below = CastWidget::kCircleTop + CastWidget::kCircle;
    p.drawEllipse(QRectF(cx, CastWidget::kCircleTop, CastWidget::kCircle, CastWidget::kCircle));
    p.drawRoundedRect(QRectF(x + 30, below + 5, CastWidget::kWidth - 60, 7), 3, 3);
    p.drawRoundedRect(QRectF(x + 40, below + 17, CastWidget::kWidth - 80, 5), 2.5, 2.5);
  }
}

CastRow::CastRow(int row, vireo::ItemScrollController* controller, QWidget* parent)
    : QWidget(parent), row_(row), list_(new vireo::ItemList(vireo::Axis::Horizontal, this)) {
  setObjectName(QStringLiteral("castRow"));
  setMinimumHeight(CastWidget::kHeight);
  // These widths must agree with the size a card gives itself in setValues, including the first
  // card's inset.
  list_->setItemExtents([](int i) { return double(CastWidget::kWidth + (i == 0 ? CastWidget::kFirstInset : 0)); });
  list_->setCacheExtent(2 * CastWidget::kWidth);
  list_->setDelegate(
      [this](QWidget* parent) -> QWidget* {
        auto* card = new CastWidget(parent);
        card->installEventFilter(this);
        return card;
      },
      [this](QWidget* w, int index) {
        // eventFilter reads this property to learn which actor was tapped, so it has to be renewed
        // whenever a card is filled for another index.
        w->setProperty("index", index);
        if (index >= 0 && index < actors_.size())
          static_cast<CastWidget*>(w)->setValues(index, focusedColumn_, focusedRow_, row_, actors_.at(index));
      });
  list_->setController(controller);
}

void CastRow::setValues(const QList<Actor>& actors, int focusedColumn, int focusedRow) {
  focusedColumn_ = focusedColumn;
  focusedRow_ = focusedRow;
  // QList shares its data between copies, so an equal pointer and size mean an unchanged list,
  // without comparing actors. As actors_ holds a share, the caller's later edit gets storage of
  // its own and shows up here.
  if (actors.constData() != actors_.constData() || actors.size() != actors_.size()) {
    actors_ = actors;
    list_->resetItems(static_cast<int>(actors_.size()));
  }
  // Runs for an unchanged list too, since the focus pair may be all that moved.
  list_->refresh();
}

CastWidget* CastRow::cardAt(int index) const { return qobject_cast<CastWidget*>(list_->itemWidget(index)); }

void CastRow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  list_->setGeometry(rect());
}

// A tap counts on release, and only inside the card: Qt sends the release to the card that was
// pressed even when the pointer has left it. Left-button presses and releases are swallowed either
// way; other events pass on.
bool CastRow::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease) {
    auto* me = static_cast<QMouseEvent*>(e);
    auto* w = qobject_cast<QWidget*>(o);
    if (me->button() == Qt::LeftButton && w) {
      if (e->type() == QEvent::MouseButtonRelease && w->rect().contains(me->position().toPoint()) && onTap_)
        onTap_(w->property("index").toInt());
      return true;
    }
  }
  return QWidget::eventFilter(o, e);
}
