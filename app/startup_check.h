// What the program cannot play without, checked before the title menu shows:
// a font face that covers Japanese, and the artwork under art/ that the
// windows are made of. Also puts in place how a failed save is told.
#pragma once

#include <string>
#include <vector>

namespace app {

// One line a problem, in the program's own words; empty when all is there.
std::vector<std::string> StartupProblems();

// The text shown for them (title and body, UTF-8).
inline constexpr const char* kStartupTitle = "ルミナ ノクターン";
std::string StartupMessage(const std::vector<std::string>& problems);

// A save that fails from now on is told in the toolkit's message box.
void InstallSaveFailureBox();

// Run by main once the toolkit stands: with a problem, SDL's simple message
// box and the same text on standard error, and the exit status to return
// (non-zero); 0 to play on. A save that fails later is told in a message box.
int StartupCheck();

} // namespace app
