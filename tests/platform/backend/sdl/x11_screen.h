// What the X server itself shows and receives, for tests that must see past
// SDL. Kept apart because the X headers define macros (None, Window, ...)
// that clash with ordinary names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

namespace backend::testing {

struct Screenshot {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels; // 0x00RRGGBB whatever the screen's depth
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The window's top left width x height screen pixels; empty when it cannot.
Screenshot Grab(SDL_Window* window, int width, int height);

// A move to, press and release of the left button at window pixel x, y,
// sent through the server. False when the window is not an X window.
bool SendClick(SDL_Window* window, int x, int y);

// What the desktop reads from a window's properties.
struct DesktopHints {
  std::string title;                   // _NET_WM_NAME
  int icon_width = 0, icon_height = 0; // the first image of _NET_WM_ICON
  std::vector<std::uint32_t> icon;     // its pixels, 0xAARRGGBB
  std::vector<int> icon_sides;         // the side of every image, in order
  std::uint64_t transient_for = 0;     // the X window it is kept above
  bool skip_taskbar = false;           // _NET_WM_STATE holds _NET_WM_STATE_SKIP_TASKBAR
  // _MOTIF_WM_HINTS, -1 where unset: functions (2 resize, 4 move, 8
  // minimise, 16 maximise, 32 close), decorations (2 border, 4 resize
  // handle, 8 title, 16 menu, 32 minimise, 64 maximise).
  long motif_functions = -1, motif_decorations = -1;
};
DesktopHints ReadHints(SDL_Window* window);
std::uint64_t X11Window(SDL_Window* window);
// A client message to the X window `target`, over the connection of
// `via`, waited for: as SDL's wake-up message reaches a window that is gone.
void SendClientMessage(SDL_Window* via, std::uint64_t target);

// Puts in SDL's queue the X press of Return (or, `committed_text`, the
// keyless press an input method commits text with) as SDL passes on a press
// that X did not filter.
void PushRawKeyPress(SDL_Window* window, bool committed_text = false);

// Saves the shot as `name` in the test's build folder and prints the path.
void SavePng(const Screenshot& shot, const std::string& name);

} // namespace backend::testing
