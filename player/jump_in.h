// Jumping into a chapter, for story authors: the player opens at a chapter
// as a replay from the chapter select would, and with a line it runs the
// lines before that one at once (instant text, no sound, no dialogs: the
// pictures and names are as they would be) and plays on from it. With a
// line, nothing in the settings folder is written, created or renamed for
// the whole run. A chapter that cannot be opened, or that ends before the
// line, is told and closes the player: the run has failed.
//
//   player::HoldWritesForJumpIn(10);
//   player::Form1 player;
//   player::PrepareJumpIn(player, 3, 10);
//   application.Run(player);       // returns once the player has closed
//   return player.jump_in_failed() ? 1 : 0;
#pragma once

#include <optional>

#include "player/form1.h"

namespace player {

// With a line, holds every settings write from now on: called before the
// player is made, for the player reads its preferences as it is built.
void HoldWritesForJumpIn(std::optional<int> line);

// Sets the game state as the chapter select does (LoadSettings, the chapter,
// replay mode) and, with a line, holds every settings write and says so in
// one line on standard error.
void PrepareJumpIn(Form1& player, int chapter, std::optional<int> line);

} // namespace player
