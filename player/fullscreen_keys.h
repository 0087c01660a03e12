// The player's whole-screen mode: F11 (a key the game leaves unused)
// switches it, the choice is remembered in the preferences group, and
// --fullscreen opens the player that way for one run. Enter stays the
// game's with any modifier.
#pragma once

#include "platform/forms/window.h"

namespace player {

// Every player this run opens fills the screen (the command line asked).
void StartFullscreen(bool on);

// Opens `player` as the preference (or the command line) says, and takes
// its fullscreen key.
void AddFullscreenKeys(forms::Window& player);

} // namespace player
