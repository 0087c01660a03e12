// Keeps the Return that commits a conversion from also pressing OK, with an
// input method reached only over X (XIM). SDL 2.26 gives a key that the input
// method filtered away as a key-down at once, before the method has decided
// anything, and shows no composition of such a method: the Return that
// commits arrives first, its text after the method's round trip.
//
// What tells the cases apart is the X key press itself (SDL_SYSWMEVENT),
// which SDL passes on only when X did not filter it: right before its own
// key-down when no input method took it, or later, alone, when the method
// hands an unused key back. So a Return that came without its press is held
// while text input is on; it goes on to the program when the method hands
// it back, and is dropped when text is committed or another key comes first.
#pragma once

struct SDL_SysWMmsg;

namespace backend {

// The X key press an SDL_SYSWMEVENT carries, if it carries one.
enum class RawPress { NoPress, OtherKey, ReturnKey };
RawPress RawPressOf(const SDL_SysWMmsg* msg);

class ImeReturnGuard {
public:
  // An X key press that reached the program; `own_key_down_next`: SDL's
  // key-down for it comes next. True when it hands back the Return held:
  // that Return goes to the program now.
  bool RawKeyPress(bool return_key, bool own_key_down_next);
  // SDL's key-down; true when it is held. `watching`: the presses are seen
  // (an X display) and a text box takes input.
  bool HoldKeyDown(bool return_key, bool watching);
  // Any other event but the program's own wake-ups: a key-down after it no
  // longer comes right after its press.
  void OtherEvent() { after_press_ = false; }
  // Committed text: the Return held was the commit's.
  void Text() { held_ = false; }
  void Reset() { after_press_ = held_ = false; }

private:
  bool after_press_ = false;
  bool held_ = false;
};

} // namespace backend
