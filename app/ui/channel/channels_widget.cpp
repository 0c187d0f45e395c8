/*
 * Shows a titled row of channel tiles and opens a channel's page after a tap. setValues stores the
 * focus pair, title and channels first and refreshes the list last, because bindTile reads those
 * fields for each tile it fills. A tap changes the same focus fields locally, so the tile lights
 * up without waiting for the owner, and the next setValues replaces them.
 */
#include "ui/channel/channels_widget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <vireo/navigator.h>
#include <vireo/timers.h>

#include "skin/style.h"
#include "ui/channel/channel_detail.h"
#include "ui/channel/channel_widget.h"

ChannelsWidget::ChannelsWidget(QWidget* parent)
    : QWidget(parent), list_(new vireo::ItemList(vireo::Axis::Horizontal, this)) {
  setObjectName(QStringLiteral("channelsRow"));
  list_->setItemExtent(ChannelWidget::kWidth);
  list_->setPadding(kLeading, kLeading);
  list_->setCacheExtent(2 * ChannelWidget::kWidth);
  list_->setDelegate(
      [this](QWidget* parent) -> QWidget* {
        auto* tile = new ChannelWidget(parent);
        tile->installEventFilter(this);
        return tile;
      },
      [this](QWidget* w, int index) { bindTile(w, index); });
}

ChannelsWidget::ChannelsWidget(const QList<Channel>& channels, int row, int focusedColumn, int focusedRow,
                               vireo::ItemScrollController* scrollController, qreal titleSize, const QString& title,
                               QWidget* parent)
    : ChannelsWidget(parent) {
  setValues(channels, row, focusedColumn, focusedRow, scrollController, titleSize, title);
}

void ChannelsWidget::setValues(const QList<Channel>& channels, int row, int focusedColumn, int focusedRow,
                               vireo::ItemScrollController* scrollController, qreal titleSize, const QString& title) {
  // QList copies share one buffer until one of them is changed, so equal pointer and size mean the
  // same list without comparing channels. An equal list built separately has its own buffer and
  // counts as new.
  const bool same = channels.constData() == channels_.constData() && channels.size() == channels_.size();
  row_ = row;
  focusedColumn_ = focusedColumn;
  focusedRow_ = focusedRow;
  titleSize_ = titleSize;
  title_ = title;
  if (!same) {
    channels_ = channels;
    // Passing through 0 makes the count change even when the new list is as long as the old one:
    // 12, 0, 12.
    list_->setItemCount(0);
    list_->setItemCount(static_cast<int>(channels_.size()));
  }
  list_->setController(scrollController);
  list_->refresh();
  update(0, 0, width(), kTitleHeight);
}

ChannelWidget* ChannelsWidget::tileAt(int index) const {
  // The cast gives null for a null widget, so callers have to check the result.
  return qobject_cast<ChannelWidget*>(list_->itemWidget(index));
}

void ChannelsWidget::bindTile(QWidget* w, int index) {
  auto* tile = static_cast<ChannelWidget*>(w);
  // True when the tile already showed this item. "bound" is needed because the missing "index" of
  // a new tile reads as 0 and would match the first item.
  const bool wasIndex = tile->property("index").toInt() == index && tile->property("bound").toBool();
  tile->setProperty("index", index);
  tile->setProperty("bound", true);
  if (index < 0 || index >= channels_.size()) return;
  tile->setChannel(channels_.at(index));
  // A tile that stays on its item passes true here; one just switched to another item passes
  // false, so a change of item can be told from a change of focus.
  tile->setFocused(focusedRow_ == row_ && focusedColumn_ == index, wasIndex);
}

void ChannelsWidget::tapTile(int index) {
  if (index < 0 || index >= channels_.size()) return;
  focusedRow_ = row_;
  focusedColumn_ = index;
  list_->refresh();
  update(0, 0, width(), kTitleHeight);
  // The channel is copied because setValues may replace the list within the 250 ms; the page that
  // opens is still the one tapped.
  const Channel channel = channels_.at(index);
  QPointer<ChannelsWidget> self(this);
  vireo::Timer::singleShot(this, kTapMs, [self, channel] {
    vireo::State* state = skin::stateOf(self);
    // The state's own navigator comes first; the current one serves a row that has no state or
    // whose state has no navigator.
    vireo::Navigator* nav = state && state->navigator() ? state->navigator() : vireo::Navigator::current();
    if (nav) nav->push(vireo::make<ChannelDetail>(channel), vireo::Transition::ZeroLength);
  });
}

bool ChannelsWidget::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease) {
    auto* me = static_cast<QMouseEvent*>(e);
    auto* w = qobject_cast<QWidget*>(o);
    if (me->button() == Qt::LeftButton && w) {
      // Both press and release of the left button are consumed, but only a release inside the tile
      // counts as a tap. Other buttons go on to the tile.
      if (e->type() == QEvent::MouseButtonRelease && w->rect().contains(me->position().toPoint()))
        tapTile(w->property("index").toInt());
      return true;
    }
  }
  return QWidget::eventFilter(o, e);
}

void ChannelsWidget::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // At the preferred height of 184 the list gets 150; below 34 its height stays at 0 instead of
  // going negative.
  list_->setGeometry(0, kTitleHeight, width(), std::max(0, height() - kTitleHeight));
}

void ChannelsWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QColor c = titleHighlighted() ? QColor(Qt::white) : skin::white(60);
  skin::paintText(p, QRectF(50, 0, width() - 100, kTitleHeight - 3), title_, skin::textFont(skin::pt(titleSize_), QFont::Bold),
                  c, 1);
}
