// story_check: checks a story's chapter scripts and the files they name the
// way the player reads them; see UsageText for the options and exit codes.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/diag/diagnostics.h"
#include "tools/story_check/check.h"
#include "tools/story_check/sources.h"

namespace {

// Parse hands these back as a finished run's exit status, so they must stay at zero or above: its
// -1 means that no status is decided yet.
constexpr int kClean = 0, kErrors = 1, kUsage = 2;

const char kUsageText[] =
    "Usage: story_check FOLDER [--source PATH]... [--strict]\n"
    "Checks the chapter scripts FOLDER/dat/s00 .. s05 the way the player reads them, and the\n"
    "pictures (img/) and sounds (snd/) they name. One line per problem on standard output,\n"
    "FILE:LINE:COLUMN: error|warning: what, then a summary.\n"
    "\n"
    "  --source PATH   the UTF-8 sources the chapters are built from: a folder of s00.txt .. s05.txt\n"
    "                  or one sNN.txt file (repeat for more); problems are then reported at the\n"
    "                  source's file and line\n"
    "  --strict        warnings fail too (exit status 1)\n"
    "  -h, --help      show this help and exit\n"
    "  --version       show the version and exit\n"
    "\n"
    "Exit status: 0 no errors (warnings allowed unless --strict), 1 errors, 2 usage error.\n";

// Filled by Parse as it goes, so it is complete only when Parse returned -1; main does not use it
// otherwise.
struct Arguments {
  story_check::Request request;
  bool strict = false;
};

// The reason, then the usage, each line through diag.
int Usage(const std::string& why) {
  diag::Report("story_check", why);
  std::string_view usage = kUsageText;
  while (!usage.empty()) {
    const std::size_t end = usage.find('\n');
    diag::Report({}, usage.substr(0, end));
    // At the last line without a newline, end is npos, and end + 1 would wrap to 0 and remove
    // nothing, looping forever; dropping the whole rest ends the loop instead.
    usage.remove_prefix(end == std::string_view::npos ? usage.size() : end + 1);
  }
  return kUsage;
}

// -1 to go on, else the exit status.
int Parse(const std::vector<std::string>& args, Arguments* out) {
  // Collected here and counted after the loop, so the folder may stand before, between or after
  // the options.
  std::vector<std::string> folders;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-h" || a == "--help") {
      std::fputs(kUsageText, stdout);
      return kClean;
    }
    if (a == "--version") {
      std::printf("story_check %s\n", LN_VERSION);
      return kClean;
    }
    if (a == "--strict") {
      out->strict = true;
    } else if (a == "--source" || a.starts_with("--source=")) {
      // "--source PATH" takes the next argument whatever it looks like, and ++i keeps the loop
      // from reading it again; "--source=PATH" drops its first 9 characters. A last "--source" and
      // a bare "--source=" both give an empty value, refused below.
      std::string value = a == "--source" ? (i + 1 < args.size() ? args[++i] : "") : a.substr(9);
      if (value.empty()) return Usage("--source needs a folder or a chapter's source file");
      // Without a slash, npos + 1 wraps to 0 and the whole value is the name; "src/s03.txt" is
      // tested as "s03.txt". For a file only the name is judged here, not whether it exists.
      if (!story_check::IsFolder(value) && !story_check::ChapterOfSourceName(value.substr(value.find_last_of('/') + 1)))
        return Usage("--source " + value + ": neither a folder nor a chapter's source (s00.txt .. s05.txt)");
      out->request.sources.push_back(std::move(value));
    } else if (a.starts_with("-") && a != "-") {
      return Usage("unknown option \"" + a + "\"");
    } else {
      folders.push_back(a);
    }
  }
  if (folders.size() != 1) return Usage(folders.empty() ? "no data folder given" : "more than one data folder given");
  if (!story_check::IsFolder(folders[0])) return Usage(folders[0] + ": not a folder");
  out->request.data_folder = folders[0];
  return -1;
}

} // namespace

int main(int argc, char** argv) {
  Arguments arguments;
  // Zero counts as finished too, so --help and --version leave here without a check.
  if (const int status = Parse(std::vector<std::string>(argv + 1, argv + argc), &arguments); status >= 0) return status;
  const story_check::Report report = story_check::CheckStory(arguments.request);
  // A story's file names and lines may hold control bytes: escaped, as the
  // player's own reports are, they cannot drive the terminal.
  for (const story_check::Diagnostic& d : report.diagnostics)
    std::printf("%s\n", diag::Escaped(story_check::Format(d)).c_str());
  std::printf("%s\n", story_check::Summary(report).c_str());
  // Warnings are printed either way; --strict changes only the exit status, so 0 errors and 2
  // warnings give 0 without it and 1 with it.
  const bool failed = report.errors() > 0 || (arguments.strict && report.warnings() > 0);
  return failed ? kErrors : kClean;
}
