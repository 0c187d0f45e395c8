/*
 * Turns a tile index into an opener holding its own copies of the channel and target; an unset
 * target or bad index yields a null screen.
 */
#include "skin/channels_row.h"

namespace skin {

TileRow::Target ChannelsRow::tapTarget(int index) const {
  if (!target_ || index < 0 || index >= channels().size()) return [] { return ScreenPtr(); };
  const Channel channel = channels().at(index);
  ChannelTarget target = target_;
  return [target, channel] { return target(channel); };
}

}  // namespace skin
