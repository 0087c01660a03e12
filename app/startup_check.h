// What the program cannot play without: the artwork under art/ that the
// windows are made of, checked once the display is open and before the first
// window shows, and a font face that covers Japanese and loads, checked as
// soon as the first window has shown (the title menu draws no text, and
// fontconfig's start costs a few milliseconds). Also puts in place how a
// failed save is told.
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
std::vector<StartupProblem> FaceProblems(const std::string& japanese_face);
std::vector<StartupProblem> ArtProblems();
std::vector<StartupProblem> StartupProblems(); // both, looking the face up

// The text shown for them (title and body, UTF-8): the English first, then
// the Japanese.
inline constexpr const char* kStartupTitle = "ルミナ ノクターン";
inline constexpr const char* kStartupBoxTitle = "Lumina Nocturne - ルミナ ノクターン";
std::string StartupMessage(const std::vector<StartupProblem>& problems);

// A save that fails from now on is told in the toolkit's message box.
void InstallSaveFailureBox();

// Once the toolkit stands, before any window: with artwork missing, SDL's
// simple message box and the same text on standard error, and the exit
// status to return (non-zero); 0 to play on, with failed saves told in a
// message box.
int CheckStartupArt();

// From the loop, once the window it is about to show has painted: without a
// Japanese face that loads, the same box and standard error, then the
// program ends, with *status set to 1.
void CheckFaceOnceShown(int* status);

} // namespace app
