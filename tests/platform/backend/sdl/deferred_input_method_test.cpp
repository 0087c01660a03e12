// The stand-ins for SDL's input method calls while nothing needs the real
// one: no call here reaches libX11 (the display is not even real), in
// either order of closing.
#include <gtest/gtest.h>

#include "platform/backend/sdl/deferred_input_method.h"

// After the program's headers: X defines None, Window and more as macros.
#include <X11/Xlib.h>

namespace {

using backend::x11::DeferredInputMethodState;
using backend::x11::InputMethodState;

XIC ContextAsSdlMakesIt(XIM im) {
  return XCreateIC(im, XNClientWindow, ::Window(7), XNFocusWindow, ::Window(7), XNInputStyle,
                   long(XIMPreeditNothing | XIMStatusNothing), nullptr);
}

TEST(DeferredInputMethod, WaitsThroughWhatSdlDoesBeforeAKey) {
  backend::x11::DeferInputMethod();
  int not_a_display = 0;
  Display* display = reinterpret_cast<Display*>(&not_a_display);
  char name[] = "lumina_nocturne";
  for (bool context_first : {true, false}) {
    XIM im = XOpenIM(display, nullptr, name, name);
    ASSERT_NE(im, nullptr);
    EXPECT_EQ(DeferredInputMethodState(), InputMethodState::Waiting);
    EXPECT_EQ(XDisplayOfIM(im), display);
    XIC ic = ContextAsSdlMakesIt(im);
    ASSERT_NE(ic, nullptr);
    EXPECT_EQ(XIMOfIC(ic), im);
    // The events a window must take for the context: keys.
    unsigned long filtered = 0;
    EXPECT_EQ(XGetICValues(ic, XNFilterEvents, &filtered, nullptr), nullptr);
    EXPECT_EQ(filtered, static_cast<unsigned long>(KeyPressMask | KeyReleaseMask));
    XSetICFocus(ic);
    EXPECT_EQ(Xutf8ResetIC(ic), nullptr); // nothing composed yet
    XUnsetICFocus(ic);
    EXPECT_EQ(DeferredInputMethodState(), InputMethodState::Waiting);
    if (context_first) {
      XDestroyIC(ic);
      XCloseIM(im);
    } else {
      XCloseIM(im);
      XDestroyIC(ic); // a context of a closed input method is still ours to destroy
    }
    EXPECT_EQ(DeferredInputMethodState(), InputMethodState::NotAsked);
  }
}

} // namespace
