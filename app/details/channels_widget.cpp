/*
 * Shows a list of channels as a row of focusable tiles, supplied to the base row through makeTile
 * and bindTile. setValues takes the focus pair first, swaps the list if it is a different one, and
 * then refreshes the row and its title.
 */
#include "details/channels_widget.h"

#include "skin/style.h"
#include "details/channel_detail.h"
#include "details/channel_widget.h"

ChannelsWidget::ChannelsWidget(QWidget* parent)
    : skin::ChannelsRow(kListHeight, parent, kTitle, QFont::Black, kListHeight) {
  setObjectName(QStringLiteral("channelsRow"));
  setTapTarget([](const Channel& channel) { return vireo::make<ChannelDetail>(channel); });
}

ChannelsWidget::ChannelsWidget(const QList<Channel>& channels, int row, int focusedColumn, int focusedRow,
                               vireo::ItemScrollController* scrollController, qreal titleSize, const QString& title,
                               QWidget* parent)
    : ChannelsWidget(parent) {
  setValues(channels, row, focusedColumn, focusedRow, scrollController, titleSize, title);
}

void ChannelsWidget::setValues(const QList<Channel>& channels, int row, int focusedColumn, int focusedRow,
                               vireo::ItemScrollController* scrollController, qreal titleSize, const QString& title) {
  // Compares the shared buffer, not the contents: an equal list built afresh still resets the row.
  // The copy in channels_ keeps the old buffer alive, so its address cannot come back for another
  // list.
  const bool same = channels.constData() == channels_.constData() && channels.size() == channels_.size();
  takeValues(title, focusedRow, focusedColumn, row);
  titleSize_ = titleSize;
  if (!same) {
    // Stored before the reset because itemCount and bindTile read channels_.
    channels_ = channels;
    resetItems(static_cast<int>(channels_.size()));
  }
  refreshList(scrollController);
  updateTitle();
}

ChannelWidget* ChannelsWidget::tileAt(int index) const {
  return qobject_cast<ChannelWidget*>(list()->itemWidget(index));
}

QWidget* ChannelsWidget::makeTile(QWidget* parent) { return new ChannelWidget(parent); }

void ChannelsWidget::bindTile(QWidget* w, int index, bool focused, bool animate) {
  // The cast relies on makeTile creating nothing but ChannelWidgets.
  auto* tile = static_cast<ChannelWidget*>(w);
  tile->setChannel(channels_.at(index));
  tile->setFocused(focused, animate);
}

void ChannelsWidget::setTitleUnit(skin::FontUnit unit) {
  titleUnit_ = unit;
  updateTitle();
}

qreal ChannelsWidget::titlePixelSize() const { return skin::fontPx(titleUnit_, titleSize_); }
