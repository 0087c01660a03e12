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
constexpr long kFuncMove = 1L << 2, kFuncClose = 1L << 5;
constexpr long kDecorBorder = 1L << 1, kDecorTitle = 1L << 3, kDecorMenu = 1L << 4;

} // namespace

Handles HandlesOf(SDL_Window* window) {
  SDL_SysWMinfo info;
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
  if (wish.close_box) functions |= kFuncClose;
  if (wish.title) decorations |= kDecorTitle | kDecorMenu;
  const long hints[5] = {kHintsFunctions | kHintsDecorations, functions, decorations, 0, 0};
  const Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  XChangeProperty(display, h.window, motif, motif, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(hints),
                  5);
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

namespace {

// The window a property of `window` names, or 0.
unsigned long WindowProperty(Display* display, unsigned long window, Atom property) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  unsigned long named = 0;
  if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
          Success &&
      data && format == 32 && count == 1)
    named = *reinterpret_cast<unsigned long*>(data);
  if (data) XFree(data);
  return named;
}

int IgnoreError(Display*, XErrorEvent*) { return 0; }

} // namespace

bool HasWindowManager(SDL_Window* window) {
  const Handles h = HandlesOf(window);
  if (!h.display) return true;
  Display* display = static_cast<Display*>(h.display);
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  const unsigned long named = WindowProperty(display, DefaultRootWindow(display), check);
  if (!named) return false;
  // A window manager that ended leaves the property behind, naming a window
  // that is gone: asking it is an error, which must not end the program.
  XSync(display, False);
  int (*old)(Display*, XErrorEvent*) = XSetErrorHandler(IgnoreError);
  const bool alive = WindowProperty(display, named, check) == named;
  XSync(display, False);
  XSetErrorHandler(old);
  return alive;
}

float XftDpi() {
  const char* driver = SDL_GetCurrentVideoDriver();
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
        if (stop != value.c_str() && v > 0 && v < 10000) dpi = static_cast<float>(v);
      }
      at = end + 1;
    }
  }
  if (data) XFree(data);
  XCloseDisplay(display);
  return dpi;
}

} // namespace backend::x11
