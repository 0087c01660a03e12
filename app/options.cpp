/*
 * Parses the command line in one pass from left to right, then answers the requests that need no
 * game. Parsing stops at the first error or at the first request for help or the version, so
 * arguments after that point are not checked. Rules about combinations wait until the pass is
 * over, which lets options come in either order. The resulting action decides whether
 * AnswerWithoutPlaying prints something and gives an exit status or lets the game start.
 */
#include "app/options.h"

#include <charconv>
#include <cstdio>
#include <sstream>

#include "platform/diag/diagnostics.h"

namespace app {
namespace {

constexpr char kProgram[] = "lumina_nocturne";

// Accepts text only if all of it is one number within lo to hi. "3x" fails because parsing stops
// before the x; empty text and values too large for an int fail through ec; "-1" parses but falls
// below lo.
std::optional<int> WholeNumber(const std::string& text, int lo, int hi) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || value < lo || value > hi) return std::nullopt;
  return value;
}

// Starts from fresh Options, so nothing gathered before the error is carried along.
Options Fail(std::string why) {
  Options o;
  o.action = Options::Action::kUsageError;
  o.error = std::move(why);
  return o;
}

} // namespace

Options ParseOptions(const std::vector<std::string>& args) {
  Options o;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // After "--" every argument is an operand, and the game takes none.
    if (options_ended) return Fail("unexpected argument \"" + a + "\" after --: the game takes no file names");
    if (a == "--") {
      options_ended = true;
      continue;
    }
    std::string name = a, value;
    bool has_value = false;
    // Splits at the first equals sign, and only for arguments that begin with two dashes:
    // "--line=12" gives the name "--line" and the value "12", whereas "-h=1" stays whole and is
    // reported as unknown.
    if (const auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
      has_value = true;
    }
    auto take_value = [&]() -> bool {
      if (has_value) return true;
      if (i + 1 >= args.size()) return false;
      value = args[++i];
      return true;
    };
    if (name == "--help" || name == "-h") {
      if (has_value) return Fail(name + " takes no value");
      o.action = Options::Action::kHelp;
      return o;
    } else if (name == "--version") {
      if (has_value) return Fail(name + " takes no value");
      o.action = Options::Action::kVersion;
      return o;
    } else if (name == "--fullscreen") {
      if (has_value) return Fail(name + " takes no value");
      o.fullscreen = true;
    } else if (name == "--continue") {
      if (has_value) return Fail(name + " takes no value");
      o.continue_play = true;
    } else if (name == "--chapter") {
      if (!take_value()) return Fail("--chapter needs a chapter number, 0 to 5");
      o.chapter = WholeNumber(value, 0, 5);
      if (!o.chapter) return Fail("--chapter " + value + ": not a chapter number (0 to 5)");
    } else if (name == "--line") {
      if (!take_value()) return Fail("--line needs a line number, 1 or more");
      // The upper bound, 1073741824, leaves room below the limit of a 32-bit int. A repeated
      // option overwrites the earlier value.
      o.line = WholeNumber(value, 1, 1 << 30);
      if (!o.line) return Fail("--line " + value + ": not a line number (1 or more)");
    } else {
      return Fail("unknown argument \"" + a + "\"");
    }
  }
  if (o.line && !o.chapter) return Fail("--line needs --chapter");
  if (o.continue_play && o.chapter) return Fail("--continue and --chapter do not go together");
  return o;
}

std::string UsageText(const std::string& program) {
  return "Usage: " + program +
         " [OPTION]...\n"
         "Plays the visual novel Lumina Nocturne.\n"
         "\n"
         "  --fullscreen      start in fullscreen (F11 toggles it)\n"
         "  --continue        open the load page over the title menu, at the place saved\n"
         "                    when the player last closed mid-chapter\n"
         "  --chapter N       open the player at chapter N (0 prologue, 1-4, 5 epilogue)\n"
         "  --line L          with --chapter: run the lines before L at once, play on from L;\n"
         "                    nothing is saved in this mode\n"
         "  --                end of the options\n"
         "  -h, --help        show this help and exit\n"
         "  --version         show the version and exit\n";
}

std::string VersionText() { return std::string(kProgram) + " " + LN_VERSION; }

std::optional<int> AnswerWithoutPlaying(const Options& options) {
  switch (options.action) {
  case Options::Action::kPlay: return std::nullopt;
  case Options::Action::kHelp: std::fputs(UsageText(kProgram).c_str(), stdout); return 0;
  case Options::Action::kVersion: std::printf("%s\n", VersionText().c_str()); return 0;
  // Leaves the switch for the error report below; the other actions have returned by then.
  case Options::Action::kUsageError: break;
  }
  diag::Report(kProgram, options.error);
  std::istringstream usage(UsageText(kProgram));
  // Reports the usage line by line, so that each call to Report gets a single line without its
  // newline.
  for (std::string line; std::getline(usage, line);) diag::Report({}, line);
  return 2;
}

} // namespace app
