// What the program cannot play without, checked before the title menu shows:
// a font face that covers Japanese, and the artwork under art/ that the
// windows are made of. Also puts in place how a failed save is told.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/io/child_answer.h"

namespace app {

// One line a problem, in the program's own words; empty when all is there.
// japanese_face: the face file found for Japanese (empty: none).
std::vector<std::string> StartupProblems(const std::string& japanese_face);
std::vector<std::string> StartupProblems(); // looks the face up itself

// The text shown for them (title and body, UTF-8).
inline constexpr const char* kStartupTitle = "ルミナ ノクターン";
std::string StartupMessage(const std::vector<std::string>& problems);

// A save that fails from now on is told in the toolkit's message box.
void InstallSaveFailureBox();

// Made by main before the display is opened: the font lookup (fontconfig's
// start costs a few milliseconds) runs in a child process meanwhile, which
// keeps this one single-threaded while SDL opens the display. A second child
// decodes the given art/ files at the same time, which Finish() puts in the
// picture cache.
// Finish() once the toolkit stands: with a problem, SDL's simple message box
// and the same text on standard error, and the exit status to return
// (non-zero); 0 to play on, with failed saves told in a message box.
class StartupCheck {
public:
  explicit StartupCheck(const std::vector<std::string>& art_ahead = {});
  StartupCheck(const StartupCheck&) = delete;
  StartupCheck& operator=(const StartupCheck&) = delete;
  int Finish();

private:
  io::ChildAnswer face_ahead_;
  std::unique_ptr<io::ChildAnswer> art_ahead_; // none with no art to decode
};

} // namespace app
