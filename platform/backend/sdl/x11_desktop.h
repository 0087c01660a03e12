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

// The frame the window manager will draw around a window not yet shown, in
// screen pixels (left, right, top, bottom, as _NET_FRAME_EXTENTS has them),
// asked for with _NET_REQUEST_FRAME_EXTENTS; false where no window manager
// offers it or it does not answer within a tenth of a second. Call after
// AskForFrame: the frame depends on the decorations asked for.
bool RequestFrameExtents(SDL_Window* window, int extents[4]);

// The window's icon in every size given (_NET_WM_ICON), where SDL sets one
// only: images of side x side 0xAARRGGBB pixels, rows top-down.
struct IconImage {
  int side = 0;
  const unsigned* argb = nullptr;
};
void SetIcons(SDL_Window* window, const IconImage* images, int count);

// From here on an X error about a window that is already gone (SDL's
// wake-up message from another thread racing a window's end) is let pass
// instead of ending the program; every other error goes to the handler that
// was in place. Call before SDL's video starts, which keeps the handler it
// finds and puts it back as it ends, after its last requests.
void TolerateGoneWindows();

// Xft.dpi from the root window's RESOURCE_MANAGER property; 0 when unset,
// unreadable or off X11.
float XftDpi();

} // namespace backend::x11
