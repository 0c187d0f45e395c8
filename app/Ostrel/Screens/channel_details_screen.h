#pragma once
// The Ostrel skin's page of one live channel: the channel's picture, its title, a meta
// line, the description, and "Watch TV", which plays every source of the channel.
#include <vireo/screen.h>

#include "model/channel.h"
#include "player/play_rule.h"

namespace vireo {
class FocusNode;
class ExpandableText;
}

namespace skin {
class DpadContainer;
class CoverBackdrop;
class DetailsColumn;
}

namespace Ostrel {

class ChannelDetailsScreen : public vireo::Screen {
 public:
  explicit ChannelDetailsScreen(Channel channel) : channel(std::move(channel)) {}
  const Channel channel;
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Ostrel::ChannelDetailsScreen"); }
};

class ChannelDetailsScreenState : public vireo::State {
  Q_OBJECT
 public:
  ChannelDetailsScreenState();

  bool _descriptionExpanded = false;
  vireo::FocusNode* _watchFocusNode;

  void toggleDescription();
  // Plays the channel, unless a play of this page is pending or a player is open.
  void play();
  void onUncovered() override { playStep.uncovered(); }
  play_rule::PlayStep playStep;
  skin::DpadContainer* watchControl() const { return watch_; }

  vireo::ExpandableText* description() const;

 protected:
  void initState() override;
  void build() override;
  void resizeEvent(QResizeEvent*) override;

 private:
  skin::DetailsColumn* column_ = nullptr;
  skin::DpadContainer* watch_ = nullptr;
  skin::CoverBackdrop* backdrop_ = nullptr;
};

}  // namespace Ostrel
