// The input method against a real X server (run under xvfb-run): the keys
// compose with the locale's table: a dead acute and w type "ẃ", which only
// a UTF-8 table holds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/sdl/sdl_backend.h"
#include "platform/backend/sdl/x11_desktop.h"

// After the program's headers: X defines None, Window and more as macros.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace backend {
namespace {

// A keycode of the server's with no keysym, given `sym`; 0 when none is free.
KeyCode MapSpareKey(Display* d, KeySym sym) {
  int low = 0, high = 0, per = 0;
  XDisplayKeycodes(d, &low, &high);
  KeySym* map = XGetKeyboardMapping(d, KeyCode(low), high - low + 1, &per);
  if (!map) return 0;
  KeyCode spare = 0;
  for (int code = high; code >= low && !spare; --code) {
    bool empty = true;
    for (int i = 0; i < per; ++i) empty = empty && map[(code - low) * per + i] == NoSymbol;
    if (empty) spare = KeyCode(code);
  }
  XFree(map);
  if (!spare) return 0;
  std::vector<KeySym> syms(std::size_t(per), NoSymbol);
  syms[0] = sym;
  XChangeKeyboardMapping(d, spare, per, syms.data(), 1);
  XSync(d, False);
  return spare;
}

void SendKey(Display* d, ::Window w, KeyCode code) {
  for (int type : {KeyPress, KeyRelease}) {
    XEvent e{};
    e.xkey.type = type;
    e.xkey.display = d;
    e.xkey.window = w;
    e.xkey.root = DefaultRootWindow(d);
    e.xkey.keycode = code;
    e.xkey.same_screen = True;
    XSendEvent(d, w, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
  }
  XFlush(d);
}

std::string TypedText(SdlBackend& b, Millis within_ms) {
  std::string text;
  const Millis deadline = b.Now() + within_ms;
  while (b.Now() < deadline) {
    const std::optional<Event> ev = b.WaitEvent(deadline);
    if (ev && ev->kind == Event::Kind::TextInput) text += ev->text;
    if (!text.empty() && !b.WaitEvent(b.Now() + 50)) break; // the rest of one burst
  }
  return text;
}

TEST(InputMethod, ADeadKeyComposesWithTheNextKey) {
  // The compose table of a UTF-8 locale, as a reader's desktop has.
  setenv("LC_ALL", "C.UTF-8", 1);
  Display* own = XOpenDisplay(nullptr);
  ASSERT_TRUE(own);
  const KeyCode dead_acute = MapSpareKey(own, XK_dead_acute);
  const KeyCode w = XKeysymToKeycode(own, XK_w);
  ASSERT_NE(dead_acute, 0);
  ASSERT_NE(w, 0);

  std::unique_ptr<SdlBackend> b = SdlBackend::Open(1);
  ASSERT_TRUE(b);
  WindowSpec spec;
  spec.caption = "keys";
  spec.client_width = 60;
  spec.client_height = 40;
  const WindowId window = b->CreateWindow(spec);
  ASSERT_NE(window, 0u);
  b->ShowWindow(window, true);
  std::vector<std::uint32_t> frame(60 * 40, 0x00336699);
  b->Present(window, frame.data(), 60 * 4, {0, 0, 60, 40});

  const auto target = static_cast<::Window>(x11::HandlesOf(b->NativeWindow(window)).window);
  XSetInputFocus(own, target, RevertToParent, CurrentTime);
  XSync(own, False);
  b->StartTextInput(window, {0, 0, 60, 20});
  EXPECT_EQ(TypedText(*b, 200), ""); // the focus arrives; nothing is typed

  SendKey(own, target, dead_acute);
  SendKey(own, target, w);
  EXPECT_EQ(TypedText(*b, 2000), "ẃ");

  SendKey(own, target, w); // and a plain key after it
  EXPECT_EQ(TypedText(*b, 2000), "w");

  b->StopTextInput();
  b->DestroyWindow(window);
  b.reset();
  XCloseDisplay(own);
}

} // namespace
} // namespace backend
