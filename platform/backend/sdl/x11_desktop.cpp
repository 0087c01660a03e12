/*
 * Talks to the X server through Xlib. AskForFrame and AppearWithoutFocus borrow SDL's connection
 * through HandlesOf and set window properties on it, taking a null display as the sign to do
 * nothing. XftDpi opens a short-lived connection of its own, so it needs no window.
 */
#include "platform/backend/sdl/x11_desktop.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace backend::x11 {
namespace {

// The motif hints every X11 window manager reads: which functions the
// window offers and which decorations it wants.
constexpr long kHintsFunctions = 1L << 0, kHintsDecorations = 1L << 1;
constexpr long kFuncResize = 1L << 1, kFuncMove = 1L << 2, kFuncClose = 1L << 5;
constexpr long kDecorBorder = 1L << 1, kDecorResizeHandle = 1L << 2, kDecorTitle = 1L << 3, kDecorMenu = 1L << 4;

} // namespace

Handles HandlesOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL reads the version from the struct to know its layout, so it must be filled in before the
  // query.
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
  return {info.info.x11.display, info.info.x11.window};
}

void AskForFrame(SDL_Window* window, const FrameWish& wish) {
  const Handles h = HandlesOf(window);
  if (!h.display) return;
  Display* display = static_cast<Display*>(h.display);
  long functions = kFuncMove;
  long decorations = kDecorBorder;
  if (wish.resizable) functions |= kFuncResize;
  if (wish.close_box) functions |= kFuncClose;
  // A resize handle would bring the title bar back with some window
  // managers; a titleless window is resized from its border.
  if (wish.title) decorations |= kDecorTitle | kDecorMenu | (wish.resizable ? kDecorResizeHandle : 0);
  // Xlib takes format 32 data as an array of long, even where long has 64 bits. A default wish
  // gives functions 4 + 32 = 36 and decorations 2 + 8 + 16 = 26.
  const long hints[5] = {kHintsFunctions | kHintsDecorations, functions, decorations, 0, 0};
  const Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  XChangeProperty(display, h.window, motif, motif, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(hints),
                  5);
  // Xlib buffers requests; without the flush this one could wait until a later call sends it.
  XFlush(display);
}

void AppearWithoutFocus(SDL_Window* window) {
  const Handles h = HandlesOf(window);
  if (!h.display) return;
  Display* display = static_cast<Display*>(h.display);
  const long zero = 0;
  XChangeProperty(display, h.window, XInternAtom(display, "_NET_WM_USER_TIME", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&zero), 1);
  XFlush(display);
}

float XftDpi() {
  const char* driver = SDL_GetCurrentVideoDriver();
  // The driver name is null until SDL's video has started, so an earlier call answers 0.
  if (!driver || std::strcmp(driver, "x11") != 0) return 0;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 0;
  float dpi = 0;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // A resource list is a few kilobytes; 64 KiB of it is plenty.
  if (XGetWindowProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, 0, 16384, False, XA_STRING, &type,
                         &format, &count, &after, &data) == Success &&
      data && format == 8) {
    // With format 8, count is in bytes; the length asked for above is in four-byte units, 16384 *
    // 4 = 65536.
    std::string_view text(reinterpret_cast<const char*>(data), count);
    constexpr std::string_view kKey = "Xft.dpi:";
    for (std::size_t at = 0; at < text.size();) {
      std::size_t end = text.find('\n', at);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(at, end - at);
      if (line.substr(0, kKey.size()) == kKey) {
        std::string value(line.substr(kKey.size()));
        char* stop = nullptr;
        const double v = std::strtod(value.c_str(), &stop);
        // strtod skips the blanks after the colon, so "Xft.dpi: 144" gives 144. A value with no
        // number leaves dpi as it was, and a later valid line replaces an earlier one.
        if (stop != value.c_str() && v > 0 && v < 10000) dpi = static_cast<float>(v);
      }
      at = end + 1;
    }
  }
  // Xlib may hand back data even when the format is not the one wanted, so it is freed outside the
  // branch.
  if (data) XFree(data);
  XCloseDisplay(display);
  return dpi;
}

} // namespace backend::x11
