// The player's place in the story as a save, and a save as the player's
// place: the save slots (saves/) seen from Form1.
//
// A save returns to the last line read of the open chapter: the waiting
// message while ▼ shows, the message being typed, or a scripted wait.
// Loading opens the player as the jump-in does, the lines before that one
// run at once with no sound and no dialogs, with the names as saved. Only
// the game state changes: the names reach the settings file where the game
// writes them (the name entry, a chapter's end).
#pragma once

#include <optional>

#include "platform/forms/forms.h"
#include "saves/save_data.h"
#include "saves/save_slots.h"

namespace player {

class Form1;

// The line a save made now returns to; 0 when there is none (no chapter
// open: before the first line, in the gap between chapters, at the end).
int SaveLine(const Form1& player);
// The stage's 600 x 396 drawing area at a quarter of its size.
saves::Thumbnail StageThumbnail(Form1& player);
// The save of this moment; nullopt when SaveLine is 0.
std::optional<saves::SaveData> SaveOfNow(Form1& player);
// Writes it to slot. A failure is told as a failed settings write is, once.
// False when there was nothing to save or the write failed.
bool SaveToSlot(Form1& player, int slot);
// The automatic save of a player that closes mid-chapter; nothing when the
// run writes nothing (a jump into a chapter) or the player was asked to load.
void AutoSave(Form1& player);

// Before the player opens: the options from the settings file and the game
// state as the save left it. True when it opens at the save's line; false
// when the chapter file changed since the save: the player is told, and the
// chapter plays from its start.
bool PrepareLoad(Form1& player, const saves::SaveData& save);

// Shows the player modally over owner; when it closed to load a save (the
// game menu, F9) it opens again at that save, until it closes for good.
void PlayModal(Form1& player, forms::Window* owner);

} // namespace player
