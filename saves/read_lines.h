// Which waiting messages of each chapter have been shown before, for "skip
// only what was read": <data>/lm_nocturne/read.ini, one group a chapter
// (s00 .. s05) with the chapter file's hash and its lines as ranges
// ("4,10-12"). A chapter file that changed starts with nothing read; a file
// that cannot be read reads as nothing read.
#pragma once

#include <map>
#include <set>
#include <string>

#include "platform/io/settings.h"

namespace saves {

class ReadLines {
public:
  // The chapter file the next calls are about (its number and hash).
  void SetChapter(int chapter, const std::string& sha256);
  bool Seen(int line);
  void Mark(int line);
  // Writes what changed since the last flush, atomically; ok when nothing did.
  io::SaveResult Flush();

  static std::string FilePath();

private:
  struct Chapter {
    std::string sha256;
    std::set<int> lines;
  };
  void Load();

  bool loaded_ = false;
  bool dirty_ = false;
  int chapter_ = -1;
  std::map<int, Chapter> chapters_;
};

} // namespace saves
