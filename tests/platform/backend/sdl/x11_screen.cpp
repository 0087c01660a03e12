/*
 * Looks at and drives an SDL window from outside SDL, through raw Xlib calls on the window's own
 * display connection. One half reads the server's view back: pixels, which can go on to a PNG, and
 * the properties a window manager acts on. The other half feeds input in, either as synthetic
 * events sent by way of the X server or as a system event pushed straight onto SDL's queue. The
 * functions take the display and window id from one shared lookup and keep no state between calls.
 */
#include "tests/platform/backend/sdl/x11_screen.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdio>

#include "platform/backend/sdl/x11_desktop.h"
#include "platform/media/png_writer.h"

namespace backend::testing {
namespace {

struct X11Target {
  Display* display = nullptr;
  ::Window window = 0;
};

X11Target X11Of(SDL_Window* window) {
  const x11::Handles h = x11::HandlesOf(window);
  return {static_cast<Display*>(h.display), static_cast<::Window>(h.window)};
}

// Scales one colour channel to 0..255 whatever its width. With mask 0xF800 the shift is 11 and max
// is 31, so a field of 16 gives 16 * 255 / 31 = 131 and a full 31 gives 255. A zero mask returns
// early, as the shift loop would find no set bit to stop at.
std::uint32_t ChannelTo8Bits(unsigned long pixel, unsigned long mask) {
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  const unsigned long max = mask >> shift;
  return static_cast<std::uint32_t>(((pixel & mask) >> shift) * 255 / max);
}

} // namespace

Screenshot Grab(SDL_Window* window, int width, int height) {
  Screenshot s;
  const X11Target t = X11Of(window);
  if (!t.display) return s;
  // Waits until the server has handled the requests already issued on this connection, so that the
  // image includes them.
  XSync(t.display, False);
  XImage* image = XGetImage(t.display, t.window, 0, 0, width, height, AllPlanes, ZPixmap);
  if (!image) return s;
  s.width = width;
  s.height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      // Packed as 0xRRGGBB, row by row from the top. A failed grab leaves pixels empty, which
      // SavePng takes as nothing to write.
      s.pixels.push_back(ChannelTo8Bits(p, image->red_mask) << 16 | ChannelTo8Bits(p, image->green_mask) << 8 |
                         ChannelTo8Bits(p, image->blue_mask));
    }
  }
  XDestroyImage(image);
  return s;
}

bool SendClick(SDL_Window* window, int x, int y) {
  const X11Target t = X11Of(window);
  if (!t.display) return false;
  auto send = [&](int type, long mask, unsigned int state) {
    XEvent e{};
    e.xbutton.type = type;
    e.xbutton.display = t.display;
    e.xbutton.window = t.window;
    e.xbutton.root = DefaultRootWindow(t.display);
    e.xbutton.x = x;
    e.xbutton.y = y;
    e.xbutton.state = state;
    // In a motion event this slot holds is_hint, so a button number must not be written there.
    if (type != MotionNotify) e.xbutton.button = Button1;
    e.xbutton.same_screen = True;
    XSendEvent(t.display, t.window, True, mask, &e);
  };
  // The pointer moves there first, as it would under a real hand: SDL takes a
  // click's position from the last move.
  send(MotionNotify, PointerMotionMask, 0);
  send(ButtonPress, ButtonPressMask, 0);
  // X reports the button state from just before the event: none held for the press, button 1 held
  // for the release.
  send(ButtonRelease, ButtonReleaseMask, Button1Mask);
  XFlush(t.display);
  return true;
}

std::uint64_t X11Window(SDL_Window* window) { return X11Of(window).window; }

void SendClientMessage(SDL_Window* via, std::uint64_t target) {
  const X11Target t = X11Of(via);
  if (!t.display) return;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = target;
  e.xclient.message_type = XInternAtom(t.display, "_LUMINA_TEST", False);
  e.xclient.format = 32;
  // With an empty event mask the server delivers to the client that created the target window.
  XSendEvent(t.display, target, False, NoEventMask, &e);
  XSync(t.display, False);
}

void PushRawKeyPress(SDL_Window* window, bool committed_text) {
  const X11Target x = X11Of(window);
  SDL_SysWMmsg msg{};
  SDL_VERSION(&msg.version);
  msg.subsystem = SDL_SYSWM_X11;
  XKeyEvent& key = msg.msg.x11.event.xkey;
  key.type = KeyPress;
  key.display = x.display;
  key.window = x.window;
  key.keycode = committed_text ? 0 : XKeysymToKeycode(x.display, XK_Return);
  SDL_Event e{};
  e.type = SDL_SYSWMEVENT;
  e.syswm.msg = &msg; // the queue keeps a copy
  SDL_PushEvent(&e);
}

DesktopHints ReadHints(SDL_Window* window) {
  DesktopHints h;
  const X11Target t = X11Of(window);
  if (!t.display) return h;
  XSync(t.display, False);
  // Whole property as 8-bit bytes or 32-bit items (which Xlib hands over in longs).
  auto property = [&](const char* name, Atom* type, int* format, unsigned long* count) -> unsigned char* {
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so up to 4 MiB is read. A property that is not set still
    // returns Success but leaves data null, and the callers skip it.
    if (XGetWindowProperty(t.display, t.window, XInternAtom(t.display, name, False), 0, 1 << 20, False, AnyPropertyType,
                           type, format, count, &after, &data) != Success)
      return nullptr;
    return data;
  };
  Atom type;
  int format;
  unsigned long count;
  if (unsigned char* data = property("_NET_WM_NAME", &type, &format, &count)) {
    if (format == 8) h.title.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  if (unsigned char* data = property("_NET_WM_ICON", &type, &format, &count)) {
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    // Checking count >= 2 first keeps the unsigned count - 2 from wrapping.
    if (format == 32 && count >= 2 && count - 2 >= items[0] * items[1]) {
      h.icon_width = static_cast<int>(items[0]);
      h.icon_height = static_cast<int>(items[1]);
      for (unsigned long i = 0; i < items[0] * items[1]; ++i)
        h.icon.push_back(static_cast<std::uint32_t>(items[2 + i]));
    }
    // Icons lie end to end, each a width, a height and then its pixels. For 16x16 followed by
    // 32x32, count is 1284 and at goes 0, 258, 1284, recording sides 16 and 32.
    for (unsigned long at = 0; format == 32 && at + 2 <= count && count - at - 2 >= items[at] * items[at + 1];
         at += 2 + items[at] * items[at + 1]) {
      h.icon_sides.push_back(static_cast<int>(items[at]));
      if (items[at] == 0) break;
    }
    XFree(data);
  }
  if (unsigned char* data = property("_NET_WM_STATE", &type, &format, &count)) {
    const Atom skip = XInternAtom(t.display, "_NET_WM_STATE_SKIP_TASKBAR", False);
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; format == 32 && i < count; ++i) h.skip_taskbar |= atoms[i] == skip;
    XFree(data);
  }
  if (unsigned char* data = property("_MOTIF_WM_HINTS", &type, &format, &count)) {
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    if (format == 32 && count >= 3) {
      // The first item holds flags telling which fields count: flags of 2 with decorations 0 gives
      // functions -1 (not stated) and decorations 0.
      h.motif_functions = (items[0] & 1) ? static_cast<long>(items[1]) : -1;
      h.motif_decorations = (items[0] & 2) ? static_cast<long>(items[2]) : -1;
    }
    XFree(data);
  }
  ::Window owner = 0;
  if (XGetTransientForHint(t.display, t.window, &owner)) h.transient_for = owner;
  return h;
}

void SavePng(const Screenshot& shot, const std::string& name) {
  if (shot.pixels.empty()) return;
  const std::string path = std::string(LN_TEST_BINARY_DIR) + "/" + name;
  if (media::WritePngFile(path, shot.pixels.data(), shot.width, shot.height).empty())
    std::printf("screenshot: %s\n", path.c_str());
}

} // namespace backend::testing
