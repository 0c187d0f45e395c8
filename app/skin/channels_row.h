#pragma once
// The home's row of live channels as the shared home sees it. The view itself is the
// app's (injected through SkinViews); what a tapped tile opens is the skin's.
#include <QList>
#include <functional>

#include <vireo/item_scroll.h>

#include "model/channel.h"
#include "skin/skin_params.h"
#include "skin/tile_row.h"

namespace skin {

class ChannelsRow : public TileRow {
  Q_OBJECT
 public:
  using ChannelTarget = std::function<ScreenPtr(const Channel&)>;

  virtual void setValues(const QList<Channel>& channels, int row, int focusedColumn, int focusedRow,
                         vireo::ItemScrollController* scrollController, qreal titleSize, const QString& title) = 0;
  virtual const QList<Channel>& channels() const = 0;
  // What a tap on a tile opens, made when the tap's delay is over.
  void setTapTarget(ChannelTarget target) { target_ = std::move(target); }

 protected:
  using TileRow::TileRow;
  Target tapTarget(int index) const override;

 private:
  ChannelTarget target_;
};

}  // namespace skin
