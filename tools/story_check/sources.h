// The UTF-8 sources the chapters are built from, and the map from a line of
// the converted chapter to the source line it came from (the build's own
// rule, script/chapter_source.h).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/story_check/check.h"

namespace story_check {

struct ChapterSource {
  std::string file; // as the user named it
  struct Line {
    int number = 0; // in the source
    std::u16string text;
  };
  std::vector<Line> kept; // converted line k is kept[k - 1]
};

// 3 for "s03.txt" or "s03"; nullopt for a name that is no chapter's.
std::optional<int> ChapterOfSourceName(std::string_view file_name);
// Whether path is a folder (without following it further than stat does).
bool IsFolder(const std::string& path);

// The source of each chapter: a folder gives its sNN.txt files, a file the
// chapter its name says. A named file that cannot be read is reported, and
// so is each of a folder's six that is missing or cannot be read (a FIFO, a
// folder, a device, one too large), or the folder holding none.
std::map<int, ChapterSource> ReadSources(const std::vector<std::string>& sources, Report& report);

} // namespace story_check
