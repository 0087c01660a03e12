#include "platform/backend/sdl/ime_return_guard.h"

#include <SDL.h>
#include <SDL_syswm.h>

// After SDL's: X defines None, Window and more as macros.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace backend {

RawPress RawPressOf(const SDL_SysWMmsg* msg) {
  if (!msg || msg->subsystem != SDL_SYSWM_X11 || msg->msg.x11.event.type != KeyPress) return RawPress::NoPress;
  XKeyEvent key = msg->msg.x11.event.xkey;
  // Keycode 0: the text an input method committed, no key of the keyboard.
  if (key.keycode == 0 || !key.display) return RawPress::OtherKey;
  const KeySym sym = XLookupKeysym(&key, 0);
  return sym == XK_Return || sym == XK_KP_Enter ? RawPress::ReturnKey : RawPress::OtherKey;
}

bool ImeReturnGuard::RawKeyPress(bool return_key, bool own_key_down_next) {
  if (own_key_down_next) {
    after_press_ = true;
    return false;
  }
  after_press_ = false;
  if (!return_key || !held_) return false;
  held_ = false;
  return true;
}

bool ImeReturnGuard::HoldKeyDown(bool return_key, bool watching) {
  const bool filtered = !after_press_;
  after_press_ = false;
  // A new key: the method kept whatever Return it held.
  held_ = watching && filtered && return_key;
  return held_;
}

} // namespace backend
