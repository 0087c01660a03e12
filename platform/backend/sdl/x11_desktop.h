// What SDL does not say to an X11 window manager: which boxes and frame a
// window wants, that a window must not take the focus when it appears, and
// the desktop's font density from the X resources. Kept apart because the X
// headers define macros (None, Window, ...) that clash with ordinary names.
// Every function does nothing (or answers 0) off X11.
#pragma once

struct SDL_Window;

namespace backend::x11 {

// The X connection (a Display*) and window behind an SDL window; nulls off
// X11. For code that must say more than SDL does, tests too.
struct Handles {
  void* display = nullptr;
  unsigned long window = 0;
};
Handles HandlesOf(SDL_Window* window);

struct FrameWish {
  bool title = true; // a title bar; without one, a thin border only
  bool close_box = true;
};
// Never a minimise or maximise box nor a resize handle: every window of the
// program is fixed in size.
void AskForFrame(SDL_Window* window, const FrameWish& wish);

// The window appears without taking the keyboard (_NET_WM_USER_TIME 0);
// call before showing it.
void AppearWithoutFocus(SDL_Window* window);

// Whether a window manager runs (_NET_SUPPORTING_WM_CHECK names a live
// window); true off X11, where the desktop always has one.
bool HasWindowManager(SDL_Window* window);

// Xft.dpi from the root window's RESOURCE_MANAGER property; 0 when unset,
// unreadable or off X11.
float XftDpi();

} // namespace backend::x11
