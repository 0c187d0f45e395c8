/*
 * Gives the player screen a page with a fixed message instead of playback.
 */
#include "ui/player/video_player.h"

#include "ui/auth/account_screens.h"

vireo::State* VideoPlayer2::createState() const {
  return new SimplePageState(QStringLiteral("Player"), QStringLiteral("Playback is not available in this version."));
}
