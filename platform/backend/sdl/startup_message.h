// A message the player can read when the program cannot start: SDL's own
// message box, which needs none of our fonts or artwork and no window of ours.
#pragma once

#include <string>

namespace backend {

// Blocks until the player closes it; false when no box could be shown (no
// display), and the caller's standard-error line is all there is.
bool ShowStartupMessage(const std::string& title, const std::string& text);

} // namespace backend
