// story_check <data folder>: checks the chapter scripts below the folder and
// prints one line per problem, then a summary. Exits 1 when there are errors.
#include "tools/story_check/check.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/diag/diagnostics.h"

namespace {

constexpr char kUsage[] = "Usage: story_check FOLDER\n"
                          "Checks FOLDER/dat/s00 .. s05 and the pictures and sounds they name.\n"
                          "\n"
                          "  -h, --help        show this help and exit\n"
                          "  --version         show the version and exit\n";

int UsageError(std::string_view why) {
  diag::Report("story_check", why);
  std::string_view usage = kUsage;
  while (!usage.empty()) {
    const size_t end = usage.find('\n');
    diag::Report({}, usage.substr(0, end));
    usage.remove_prefix(end == std::string_view::npos ? usage.size() : end + 1);
  }
  return 2;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) return UsageError(argc < 2 ? "no data folder given" : "one data folder, no more");
  const std::string_view arg = argv[1];
  if (arg == "--help" || arg == "-h") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (arg == "--version") {
    std::printf("story_check %s\n", LN_VERSION);
    return 0;
  }
  if (arg.size() > 1 && arg[0] == '-') return UsageError("unknown option \"" + std::string(arg) + "\"");
  const story_check::Report report = story_check::CheckStory(argv[1]);
  for (const story_check::Diagnostic& d : report.diagnostics) std::printf("%s\n", story_check::Format(d).c_str());
  std::printf("%s\n", story_check::Summary(report).c_str());
  return report.errors() > 0 ? 1 : 0;
}
