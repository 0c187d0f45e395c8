#pragma once
// The page of a channel whose first link is a DASH manifest: the main player's view in its
// channel form (no poster, so no probing and no continue-watching record) on the first link.
#include <QList>

#include "model/source.h"
#include "player/video_player.h"

class CustomPlayerFragment : public VideoPlayer2 {
 public:
  explicit CustomPlayerFragment(QList<Source> list);
  QString typeName() const override { return QStringLiteral("CustomPlayerFragment"); }
};
