// What the program cannot play without, checked once the display is open and
// before the title menu shows: a font face that covers Japanese and loads,
// and the artwork under art/ that the windows are made of. Also puts in place
// how a failed save is told.
#pragma once

#include <string>
#include <vector>

namespace app {

// One problem, said in English (ASCII, readable without any Japanese face)
// and in Japanese.
struct StartupProblem {
  std::string english;
  std::string japanese;
};

// Empty when all is there. japanese_face: the face file found for Japanese
// (empty: none).
std::vector<StartupProblem> StartupProblems(const std::string& japanese_face);
std::vector<StartupProblem> StartupProblems(); // looks the face up itself

// The text shown for them (title and body, UTF-8): the English first, then
// the Japanese.
inline constexpr const char* kStartupTitle = "ルミナ ノクターン";
inline constexpr const char* kStartupBoxTitle = "Lumina Nocturne - ルミナ ノクターン";
std::string StartupMessage(const std::vector<StartupProblem>& problems);

// A save that fails from now on is told in the toolkit's message box.
void InstallSaveFailureBox();

// Once the toolkit stands: with a problem, SDL's simple message box and the
// same text on standard error, and the exit status to return (non-zero); 0
// to play on, with failed saves told in a message box.
int CheckStartup();

} // namespace app
