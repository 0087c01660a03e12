// SDL opens the X input method while its video starts, and with no input
// method server that means reading and compiling the locale's whole compose
// table (about 500 KB, more than half of SDL's start). The title menu needs none of
// it, so the input method SDL asks for is opened when it is first needed: at
// the first key, or the first call that must reach it. The keys of the name
// entry then compose and reach an input method server exactly as before.
//
// It works by standing in for the libX11 input method calls SDL makes (the
// program's own definitions come first for a library linked against libX11);
// an SDL that loads libX11 by hand never calls them and opens its input method
// at start, as before.
#pragma once

namespace backend::x11 {

enum class InputMethodState {
  NotAsked, // SDL has not asked for one (or asked elsewhere)
  Waiting,  // asked for and not needed yet
  Open,
  Failed, // asked for, and the real one could not be opened
};

// From now on the input method SDL asks for waits until it is needed (until
// then every call goes straight to libX11).
void DeferInputMethod();

// The input method SDL asked for last, since DeferInputMethod().
InputMethodState DeferredInputMethodState();

} // namespace backend::x11
