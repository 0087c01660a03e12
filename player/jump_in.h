// Jumping into a chapter, for story authors: the player opens at a chapter
// as a replay from the chapter select would, and with a line it runs the
// lines before that one at once (instant text, no sound, no dialogs: the
// pictures and names are as they would be) and plays on from it. With a
// line, nothing is written to the settings file for the whole run.
//
//   player::Form1 player;
//   player::PrepareJumpIn(player, 3, 10);
//   application.Run(player);
#pragma once

#include <optional>

#include "player/form1.h"

namespace player {

// Sets the game state as the chapter select does (LoadSettings, the chapter,
// replay mode) and, with a line, holds every settings write and says so in
// one line on standard error.
void PrepareJumpIn(Form1& player, int chapter, std::optional<int> line);

} // namespace player
