// Telling the player that progress, names or options could not be saved.
// The store keeps the old file and the game goes on; the player is told once,
// in the program's own words, with the file and the reason: the same file
// failing for the same reason is not told again until a save succeeds.
#pragma once

#include <functional>
#include <string>

#include "platform/io/settings.h"

namespace Module1 {

// Shows text to the player (the program puts up a message box); empty, a
// failure goes to standard error only, as the store reports it.
using SaveFailureNotice = std::function<void(const std::u16string& text)>;
void SetSaveFailureNotice(SaveFailureNotice notice);

// Called after each save, or once after a run of writes that belong together
// with the first failure among them.
void TellSaveResult(const io::SaveResult& result);

// What the player reads.
std::u16string SaveFailureText(const io::SaveResult& result);

} // namespace Module1
