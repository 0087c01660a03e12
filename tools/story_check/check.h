// The story checker: reads the chapter scripts of a data folder the way the
// player does and reports every line that breaks the format, text that the
// message window would clip, sprites placed without a preload, and files the
// lines name that are missing, refused, unreadable or not what the player
// can show. Given the UTF-8 sources, it reports at their files and lines.
#pragma once

#include <string>
#include <vector>

#include "script/commands.h"
#include "tools/story_check/findings.h"

namespace story_check {

struct Diagnostic {
  std::string file; // as the user named it: "build/lumina/dat/s00", "data/story/s00.txt"
  int line = 0;     // 1-based
  int column = 0;   // 1-based, in decoded characters
  Severity severity = Severity::kError;
  std::string message;
};

// Facts for the summary line.
struct Totals {
  int chapters = 0;
  int lines = 0;
  long characters = 0;   // message characters after the default names are put in
  long wait_seconds = 0; // scripted waits
};

// The message window: 35 whole cells a row, four whole rows.
inline constexpr int kRowCells = 35;
inline constexpr int kRows = 4;
inline constexpr int kMaxPreload = script::kPreloadEntries;

struct Report {
  std::vector<Diagnostic> diagnostics;
  Totals totals;
  int errors() const;
  int warnings() const;
};

struct Request {
  std::string data_folder; // holds dat/ img/ snd/
  // Each a folder of sNN.txt sources or one source file named sNN*.txt.
  std::vector<std::string> sources;
};

// Checks dat/s00 .. dat/s05 below data_folder, with pictures in img/ and
// sounds in snd/.
Report CheckStory(const std::string& data_folder);
Report CheckStory(const Request& request);

// "build/lumina/dat/s00:12:5: error: message"
std::string Format(const Diagnostic& diagnostic);
// "story_check: 6 chapters, 310 lines: 0 errors, 0 warnings; ..."
std::string Summary(const Report& report);

} // namespace story_check
