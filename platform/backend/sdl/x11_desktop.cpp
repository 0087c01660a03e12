/*
 * Talks to the X server about an SDL window: it sets properties the window manager reads, asks for
 * the frame's widths, and reads the desktop's font resolution. The window functions get their
 * display through HandlesOf and change nothing when SDL is not on X11. They share SDL's connection
 * and flush what they write, so it does not wait for SDL's next request; XftDpi opens a connection
 * of its own. Xlib has one error handler for the whole process, which HasWindowManager swaps
 * briefly and TolerateGoneWindows replaces.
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
#include <vector>

namespace backend::x11 {
namespace {

// The motif hints every X11 window manager reads: which functions the
// window offers and which decorations it wants.
constexpr long kHintsFunctions = 1L << 0, kHintsDecorations = 1L << 1;
// Bit 0 of either mask would mean everything except the bits named, so it stays clear and the bits
// list what is wanted.
constexpr long kFuncMove = 1L << 2, kFuncClose = 1L << 5;
constexpr long kDecorBorder = 1L << 1, kDecorTitle = 1L << 3, kDecorMenu = 1L << 4;

} // namespace

Handles HandlesOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL reads the version to learn which layout of the struct the caller was built with, so it is
  // set before the query.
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
  // The order is flags, functions, decorations, input mode, status; the last two have no flag set
  // and are ignored. With a close box and a title, functions is 4 + 32 = 36 and decorations 2 + 8
  // + 16 = 26.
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
  // A user time of zero asks the window manager not to focus the window when it is mapped, so this
  // has to be set before the window is shown.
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

// Xlib ignores the value returned; what matters is returning at all, as its default handler ends
// the program.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

bool Supports(Display* display, Atom feature) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = false;
  // The length is in 32-bit units, so 4096 atoms are looked at; a feature listed after those
  // counts as unsupported.
  if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_SUPPORTED", False), 0, 4096,
                         False, XA_ATOM, &type, &format, &count, &after, &data) == Success &&
      data && format == 32) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == feature;
  }
  if (data) XFree(data);
  return found;
}

bool ReadExtents(Display* display, unsigned long window, Atom property, int extents[4]) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool got = false;
  if (XGetWindowProperty(display, window, property, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
          Success &&
      data && format == 32 && count == 4) {
    const auto* values = reinterpret_cast<const long*>(data);
    // A width outside 0 to 999 becomes 0 and does not fail the whole read.
    for (int i = 0; i < 4; ++i) extents[i] = values[i] >= 0 && values[i] < 1000 ? static_cast<int>(values[i]) : 0;
    got = true;
  }
  if (data) XFree(data);
  return got;
}

} // namespace

// Extents come in the property's order: left, right, top, bottom. They are written only when the
// answer is true, so on false the caller's values stand.
bool RequestFrameExtents(SDL_Window* window, int extents[4]) {
  const Handles h = HandlesOf(window);
  if (!h.display || !HasWindowManager(window)) return false;
  Display* display = static_cast<Display*>(h.display);
  const Atom request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
  const Atom property = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
  // A manager that does not know the request would never answer, and the whole wait would be spent
  // for nothing.
  if (!Supports(display, request)) return false;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = h.window;
  e.xclient.message_type = request;
  e.xclient.format = 32;
  // The request goes to the root window with these two masks because that is where a window
  // manager listens.
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  // The window manager answers as it reads the request; a busy one gets a
  // tenth of a second before the frame is left to be learnt on showing.
  constexpr Uint32 kPatienceMs = 100;
  const Uint32 start = SDL_GetTicks();
  for (;;) {
    XSync(display, False);
    if (ReadExtents(display, h.window, property, extents)) return true;
    // The unsigned difference stays right even when the tick counter wraps.
    if (SDL_GetTicks() - start >= kPatienceMs) return false;
    SDL_Delay(1);
  }
}

bool HasWindowManager(SDL_Window* window) {
  const Handles h = HandlesOf(window);
  // Without an X11 window there is nothing to ask, and the answer is yes; RequestFrameExtents
  // therefore checks the display itself.
  if (!h.display) return true;
  Display* display = static_cast<Display*>(h.display);
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  const unsigned long named = WindowProperty(display, DefaultRootWindow(display), check);
  if (!named) return false;
  // A window manager that ended leaves the property behind, naming a window
  // that is gone: asking it is an error, which must not end the program.
  XSync(display, False);
  int (*old)(Display*, XErrorEvent*) = XSetErrorHandler(IgnoreError);
  // A living manager's window names itself in the same property, which also rules out an unrelated
  // window that got the old id.
  const bool alive = WindowProperty(display, named, check) == named;
  // Errors are delivered as replies are read, so those of the query must be in before the old
  // handler returns.
  XSync(display, False);
  XSetErrorHandler(old);
  return alive;
}

void SetIcons(SDL_Window* window, const IconImage* images, int count) {
  const Handles h = HandlesOf(window);
  if (!h.display) return;
  Display* display = static_cast<Display*>(h.display);
  // Format 32 property data is handed to Xlib as longs, whatever their size.
  std::vector<long> data;
  for (int i = 0; i < count; ++i) {
    const IconImage& image = images[i];
    if (image.side <= 0 || !image.argb) continue;
    // Images follow one another in a single array, each as width, height and its pixels by row: a
    // side of 16 takes 2 + 256 = 258 entries.
    data.push_back(image.side);
    data.push_back(image.side);
    for (int p = 0; p < image.side * image.side; ++p) data.push_back(static_cast<long>(image.argb[p]));
  }
  // With no usable image, an icon set earlier stays.
  if (data.empty()) return;
  XChangeProperty(display, h.window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
  XFlush(display);
}

namespace {
XErrorHandler g_previous_handler = nullptr;

// A window of another program can vanish between learning its id and using it; that error is
// dropped, and others go on to the handler found before.
int LetGoneWindowsPass(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow) return 0;
  return g_previous_handler ? g_previous_handler(display, error) : 0;
}
} // namespace

void TolerateGoneWindows() {
  XErrorHandler previous = XSetErrorHandler(LetGoneWindowsPass);
  // On a second call the handler found is our own; storing it would make LetGoneWindowsPass call
  // itself without end.
  if (previous != LetGoneWindowsPass) g_previous_handler = previous;
}

// Gives 0 when there is no usable setting. It needs no window, only SDL's video driver already
// chosen.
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
        // The copy gives strtod the terminator that a view into the middle of the text lacks;
        // strtod skips the blanks after the colon itself.
        std::string value(line.substr(kKey.size()));
        char* stop = nullptr;
        const double v = std::strtod(value.c_str(), &stop);
        // An unmoved stop means no number was read, and the bounds turn away infinity and NaN too.
        // The scan goes on, so the last good line wins.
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
