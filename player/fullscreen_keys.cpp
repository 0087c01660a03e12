#include "player/fullscreen_keys.h"

#include "state/preferences.h"

namespace player {
namespace {
bool g_start_fullscreen = false;
} // namespace

void StartFullscreen(bool on) { g_start_fullscreen = on; }

void AddFullscreenKeys(forms::Window& player) {
  player.set_fullscreen(g_start_fullscreen || Module1::ReadPreferences().fullscreen);
  player.on_shortcut = [&player](int key, int shift) {
    // F11 alone: with a modifier it is some other program's shortcut.
    if (key != forms::key::F11 || shift != 0) return false;
    player.set_fullscreen(!player.fullscreen());
    // What the screen did, which may be nothing (no desktop to ask).
    Module1::WriteFullscreen(player.fullscreen());
    return true;
  };
}

} // namespace player
