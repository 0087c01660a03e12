// The orders in which SDL 2.26 hands over keys with an input method reached
// over X, as recorded with ibus-x11 and anthy: which Returns reach the program.
#include "platform/backend/sdl/ime_return_guard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace backend {
namespace {

// R: an X press of Return; P: an X press of another key (or of committed
// text), each followed by its own key-down where the next letter is the
// same key's (r, k); r: SDL's key-down of Return; k: of another key;
// t: committed text; e: any other event.
std::string Delivered(const std::string& events, bool watching = true) {
  ImeReturnGuard guard;
  std::string out;
  for (std::size_t i = 0; i < events.size(); ++i) {
    const char c = events[i];
    const char next = i + 1 < events.size() ? events[i + 1] : 0;
    switch (c) {
    case 'R':
    case 'P':
      if (guard.RawKeyPress(c == 'R', next == 'r' || next == 'k')) out += "r(handed back)";
      break;
    case 'r':
    case 'k':
      if (!guard.HoldKeyDown(c == 'r', watching)) out += c;
      break;
    case 't': guard.Text(), out += 't'; break;
    default: guard.OtherEvent();
    }
  }
  return out;
}

TEST(ImeReturnGuard, AReturnTheInputMethodTookPressesNothingUnlessHandedBack) {
  struct Case {
    const char* events;
    const char* delivered;
    const char* what;
  };
  const Case cases[] = {
      {"PkRr", "kr", "no input method: every key with its press first"},
      {"kPtRr", "ktr", "typed through the method: its key-down, then the press handed back with the text"},
      {"kkrPt", "kkt", "the Return that commits a conversion: its text follows, the Return is the method's"},
      {"rR", "r(handed back)", "a Return the method did not want: handed back, so it is the program's"},
      {"rk", "k", "the method kept the Return, and the next key came"},
      {"rPtR", "t", "a Return pressed again after a commit: handed back only once"},
      {"reR", "r(handed back)", "other events between: the press still hands it back"},
      {"rek", "k", ""},
      {"Per", "", "a press, another event, then a key-down not its own: filtered"},
  };
  for (const Case& c : cases) EXPECT_EQ(Delivered(c.events), c.delivered) << c.events << ": " << c.what;
  EXPECT_EQ(Delivered("rPt", false), "rt") << "no text box, or no X display: Return is Return";
}

} // namespace
} // namespace backend
