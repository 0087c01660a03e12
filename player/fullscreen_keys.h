// The player's whole-screen mode: F11 and Alt+Enter (keys the game leaves
// unused) switch it, the choice is remembered in the preferences group, and
// --fullscreen opens the player that way for one run.
#pragma once

#include "platform/forms/window.h"

namespace player {

// Every player this run opens fills the screen (the command line asked).
void StartFullscreen(bool on);

// Makes `player` resizable, opens it as the preference (or the command line)
// says, and takes its fullscreen keys.
void AddFullscreenKeys(forms::Window& player);

} // namespace player
