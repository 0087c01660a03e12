// story_check <data folder>: checks the chapter scripts below the folder and
// prints one line per problem, then a summary. Exits 1 when there are errors.
#include "tools/story_check/check.h"

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: story_check <data folder>\n"
                         "  checks <folder>/dat/s00 .. s05 and the pictures and sounds they name\n");
    return 2;
  }
  const story_check::Report report = story_check::CheckStory(argv[1]);
  for (const story_check::Diagnostic& d : report.diagnostics) std::printf("%s\n", story_check::Format(d).c_str());
  std::printf("%s\n", story_check::Summary(report).c_str());
  return report.errors() > 0 ? 1 : 0;
}
