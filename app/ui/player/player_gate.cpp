/*
 * Keeps a push flag and a count of mounted players, shared by all callers, and refuses a play
 * while either is set.
 */
#include "ui/player/player_gate.h"

namespace player_gate {
namespace {
int openPlayers = 0;
bool pushing = false;
}  // namespace

bool keyMayPlay(const vireo::KeyEvent& key) { return !key.isRepeat; }

bool busy() { return pushing || openPlayers > 0; }

bool open(vireo::Navigator* nav, std::shared_ptr<const vireo::Screen> player, vireo::Transition t) {
  if (!nav || !player || busy()) return false;
  // Covers the time inside `push`, before the new player may have been counted.
  pushing = true;
  nav->push(std::move(player), t);
  pushing = false;
  return true;
}

void playerMounted() { ++openPlayers; }
void playerDisposed() {
  if (openPlayers > 0) --openPlayers;
}

}  // namespace player_gate
