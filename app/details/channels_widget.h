#pragma once
// A titled row of channel tiles. Its screen owns the focus pair and the row's scroll
// controller; a tapped tile opens what the row is told, the classic channel page unless
// told otherwise.
#include <QList>

#include <vireo/item_scroll.h>

#include "model/channel.h"
#include "skin/channels_row.h"

class ChannelWidget;

class ChannelsWidget : public skin::ChannelsRow {
  Q_OBJECT
 public:
  // A column of 100 px: a 20 px title over a 75 px list of square tiles.
  static constexpr int kHeight = 100;
  static constexpr int kTitle = 20;
  static constexpr int kListHeight = 75;

  explicit ChannelsWidget(QWidget* parent = nullptr);
  ChannelsWidget(const QList<Channel>& channels, int row, int focusedColumn, int focusedRow,
                 vireo::ItemScrollController* scrollController, qreal titleSize, const QString& title,
                 QWidget* parent = nullptr);

  static int preferredHeight() { return kHeight; }

  void setValues(const QList<Channel>& channels, int row, int focusedColumn, int focusedRow,
                 vireo::ItemScrollController* scrollController, qreal titleSize, const QString& title) override;

  const QList<Channel>& channels() const override { return channels_; }
  ChannelWidget* tileAt(int index) const;
  // The unit of `titleSize` (points unless told otherwise).
  void setTitleUnit(skin::FontUnit unit);

 protected:
  int itemCount() const override { return static_cast<int>(channels_.size()); }
  QWidget* makeTile(QWidget* parent) override;
  void bindTile(QWidget* tile, int index, bool focused, bool animate) override;
  qreal titlePixelSize() const override;

 private:
  QList<Channel> channels_;
  qreal titleSize_ = 15;
  skin::FontUnit titleUnit_ = skin::FontUnit::Points;
};
