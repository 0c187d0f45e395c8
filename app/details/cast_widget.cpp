#include "details/cast_widget.h"

#include <QMouseEvent>
#include <QPainter>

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
  const bool focused = focusedRow == row && index == focusedColumn;
  if (index == index_ && focused == focused_ && actor == actor_ && image_.status() != vireo::ImagePainter::Status::None)
    return;
  index_ = index;
  focused_ = focused;
  if (!(actor == actor_) || image_.status() == vireo::ImagePainter::Status::None)
    image_.setSource(actor.image.value_or(QString()));
  actor_ = actor;
  setFixedSize(kWidth + (index == 0 ? kFirstInset : 0), kHeight);
  update();
}

void CastWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The card moves with its row: drawn once per look and picture, then copied.
  const QString key = image_.look() + QLatin1Char('\n') + QString::number(index_ == 0) + QString::number(focused_) +
                      actor_.name.value_or(QString()) + QLatin1Char('\n') + actor_.role.value_or(QString());
  layer_.paint(p, this, key, [this](QPainter& lp) { paintCard(lp); });
}

void CastWidget::paintCard(QPainter& p) {
  // The round picture comes cut from the decoder and the disc and the ring are shared
  // layers, so a picture's arrival blends nothing through a clip (Qt hands such blends to
  // worker threads and waits for them).
  p.setRenderHint(QPainter::Antialiasing);
  const qreal dpr = devicePixelRatioF();
  const qreal left = index_ == 0 ? kFirstInset : 0;
  const QRectF circle(left + (kWidth - kCircle) / 2.0, 8, kCircle, kCircle);
  const QString at = QStringLiteral("%1 ").arg(left);
  if (focused_) vireo::paintShadow(p, circle, kCircle / 2.0, kPurple, 16);
  vireo::copyLayer(p, vireo::sharedLayer(QStringLiteral("cast disc ") + at, size(), dpr, [&](QPainter& lp) {
    lp.setRenderHint(QPainter::Antialiasing);
    lp.setPen(Qt::NoPen);
    lp.setBrush(QColor(255, 255, 255, 30));
    lp.drawEllipse(circle);
  }));
  image_.paintRounded(p, circle, kCircle / 2.0, vireo::ImageFit::Cover, this);
  if (focused_)
    vireo::copyLayer(p, vireo::sharedLayer(QStringLiteral("cast ring ") + at, size(), dpr, [&](QPainter& lp) {
      lp.setRenderHint(QPainter::Antialiasing);
      lp.setPen(QPen(kPurple, 3));
      lp.setBrush(Qt::NoBrush);
      lp.drawEllipse(circle.adjusted(-2, -2, 2, 2));
    }));
  const QRectF text(left, circle.bottom() + 8, kWidth, 18);
  skin::paintText(p, text, actor_.name.value_or(QStringLiteral("Unknown")), skin::textFont(13, QFont::Bold), Qt::white,
                  1, Qt::AlignHCenter);
  skin::paintText(p, text.translated(0, 20), actor_.role.value_or(QString()), skin::textFont(12), skin::white(60), 1,
                  Qt::AlignHCenter);
}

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
    if (x > width()) break;
    const qreal cx = x + (CastWidget::kWidth - CastWidget::kCircle) / 2.0;
    p.drawEllipse(QRectF(cx, 8, CastWidget::kCircle, CastWidget::kCircle));
    p.drawRoundedRect(QRectF(x + 20, CastWidget::kCircle + 18, CastWidget::kWidth - 40, 10), 4, 4);
    p.drawRoundedRect(QRectF(x + 35, CastWidget::kCircle + 36, CastWidget::kWidth - 70, 8), 4, 4);
  }
}

CastRow::CastRow(int row, vireo::ItemScrollController* controller, QWidget* parent)
    : QWidget(parent), row_(row), list_(new vireo::ItemList(vireo::Axis::Horizontal, this)) {
  setObjectName(QStringLiteral("castRow"));
  setMinimumHeight(CastWidget::kHeight);
  list_->setItemExtents([](int i) { return double(CastWidget::kWidth + (i == 0 ? CastWidget::kFirstInset : 0)); });
  list_->setCacheExtent(2 * CastWidget::kWidth);
  list_->setDelegate(
      [this](QWidget* parent) -> QWidget* {
        auto* card = new CastWidget(parent);
        card->installEventFilter(this);
        return card;
      },
      [this](QWidget* w, int index) {
        w->setProperty("index", index);
        if (index >= 0 && index < actors_.size())
          static_cast<CastWidget*>(w)->setValues(index, focusedColumn_, focusedRow_, row_, actors_.at(index));
      });
  list_->setController(controller);
}

void CastRow::setValues(const QList<Actor>& actors, int focusedColumn, int focusedRow) {
  focusedColumn_ = focusedColumn;
  focusedRow_ = focusedRow;
  if (actors.constData() != actors_.constData() || actors.size() != actors_.size()) {
    actors_ = actors;
    list_->setItemCount(0);
    list_->setItemCount(static_cast<int>(actors_.size()));
  }
  list_->refresh();
}

CastWidget* CastRow::cardAt(int index) const { return qobject_cast<CastWidget*>(list_->itemWidget(index)); }

void CastRow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  list_->setGeometry(rect());
}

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
