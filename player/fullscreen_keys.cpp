/*
 * Combines a start-up flag with the stored preference to choose a player's opening mode, then
 * keeps that preference in step with the keys that change it. The flag is read once per call of
 * AddFullscreenKeys, so it must be set earlier.
 */
#include "player/fullscreen_keys.h"

#include "state/preferences.h"

namespace player {
namespace {
bool g_start_fullscreen = false;
} // namespace

void StartFullscreen(bool on) { g_start_fullscreen = on; }

void AddFullscreenKeys(forms::Window& player) {
  player.set_resizable(true);
  player.set_fullscreen(g_start_fullscreen || Module1::ReadPreferences().fullscreen);
  player.on_shortcut = [&player](int key, int shift) {
    const bool plain = (shift & (forms::kCtrlMask | forms::kAltMask)) == 0;
    // F11 tolerates Shift, but Return needs Alt alone.
    const bool toggle = (key == forms::key::F11 && plain) || (key == forms::key::Return && shift == forms::kAltMask);
    if (toggle) {
      const bool on = !player.fullscreen();
      player.set_fullscreen(on);
      Module1::WriteFullscreen(on);
      return true;
    }
    // Ctrl+0 (the toolkit's natural size) also leaves the whole screen.
    if (key == '0' && (shift & forms::kCtrlMask) && player.fullscreen()) Module1::WriteFullscreen(false);
    return false;
  };
}

} // namespace player
