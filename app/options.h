// The command line. The game needs none; these are for players who want the
// whole screen and for story authors who want to start inside a chapter.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  enum class Action { kPlay, kHelp, kVersion, kUsageError };
  Action action = Action::kPlay;
  bool fullscreen = false;    // --fullscreen
  bool continue_play = false; // --continue: the load page over the title menu
  std::optional<int> chapter; // --chapter N (0 prologue .. 5 epilogue)
  std::optional<int> line;    // --line L (1-based, needs --chapter)
  std::string error;          // for kUsageError: what was wrong
};

// argv without the program name.
Options ParseOptions(const std::vector<std::string>& args);

// The text --help prints (and a usage error prints on stderr after its line).
std::string UsageText(const std::string& program);
// "lumina_nocturne 1.0.0"
std::string VersionText();

// What the command line asks instead of playing: --help and --version print
// on standard output (status 0); a usage error reports its reason and then
// the usage on standard error (status 2). nullopt: play.
std::optional<int> AnswerWithoutPlaying(const Options& options);

} // namespace app
