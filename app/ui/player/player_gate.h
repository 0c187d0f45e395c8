#pragma once
// One player per press, for every screen that opens the main player: a play is ignored
// while an earlier one is being pushed or its player is still open, and a key held down
// (auto-repeat) never plays.
#include <memory>

#include <vireo/keys.h>
#include <vireo/navigator.h>

namespace player_gate {

// Whether this key may start a play at all; openers that act on keys ask first.
bool keyMayPlay(const vireo::KeyEvent& key);
// Pushes `player` unless a play is under way; true when it was pushed.
bool open(vireo::Navigator* nav, std::shared_ptr<const vireo::Screen> player, vireo::Transition t);
// A player is being pushed or is open.
bool busy();

// Kept by the player screen: one per mounted player.
void playerMounted();
void playerDisposed();

}  // namespace player_gate
