#pragma once
// The classic page of one live channel. So far it shows the channel it was opened with;
// Back closes it.
#include <QString>

#include <vireo/screen.h>

#include "model/channel.h"

class ChannelDetail : public vireo::Screen {
 public:
  explicit ChannelDetail(Channel channel);
  const Channel channel;
  // The ids of the channel's categories, joined with "," (the related-channels request).
  const QString categoriesIds;

  static QString categoriesIdsOf(const Channel& channel);
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("ChannelDetail"); }
};

class ChannelDetailState : public vireo::State {
  Q_OBJECT
 protected:
  void initState() override;
};
