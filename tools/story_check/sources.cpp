/*
 * Loads chapter sources into a map keyed by chapter number, keeping for each kept line its text
 * and its number in the source. ReadSources takes the paths in order: a folder is tried for all
 * six chapters, while a file's chapter comes from its name. Both ways go through ReadSource, and a
 * failure becomes an error in the caller's report while the remaining paths are still read.
 */
#include "tools/story_check/sources.h"

#include <sys/stat.h>

#include "platform/io/limits.h"
#include "platform/io/read_file.h"
#include "platform/io/utf.h"
#include "script/chapter_source.h"
#include "script/syntax.h"

namespace story_check {
namespace {

using Diagnostics = std::vector<Diagnostic>;

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Join(const std::string& folder, const std::string& name) {
  // "src" and "src/" both give "src/s00.txt", and an empty folder gives the bare name.
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Reads one source; false when it cannot be read (the reason in *reason,
// and *missing when there is no file at all).
bool ReadSource(const std::string& file, ChapterSource* out, std::string* reason, bool* missing = nullptr) {
  const io::FileBytes bytes = io::ReadFile(file, io::limits::kChapterFileBytes);
  if (!bytes.ok) {
    *reason = bytes.reason;
    if (missing) *missing = bytes.failure == io::ReadFailure::Missing;
    return false;
  }
  out->file = file;
  for (const script::SourceLine& line : script::KeptSourceLines(bytes.bytes))
    out->kept.push_back({line.number, io::Utf8ToUtf16(line.text)});
  return true;
}

} // namespace

std::optional<int> ChapterOfSourceName(std::string_view name) {
  for (int n = 0; n <= 5; ++n) {
    const std::string stem = script::ChapterFileName(n);
    // The stem must end the name or be followed by a dot, so "s031.txt" is not taken for chapter
    // 3; whatever follows the dot is accepted.
    if (name.starts_with(stem) && (name.size() == stem.size() || name[stem.size()] == '.')) return n;
  }
  return std::nullopt;
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::map<int, ChapterSource> ReadSources(const std::vector<std::string>& sources, Report& report) {
  std::map<int, ChapterSource> out;
  for (const std::string& source : sources) {
    std::string reason;
    if (IsFolder(source)) {
      // Every chapter's source is expected there: one left out, or one that
      // cannot be read, would leave its chapter checked without it.
      Diagnostics found;
      int missing = 0;
      for (int n = 0; n <= 5; ++n) {
        ChapterSource chapter;
        const std::string file = Join(source, script::ChapterFileName(n) + ".txt");
        bool absent = false;
        if (ReadSource(file, &chapter, &reason, &absent)) {
          out[n] = std::move(chapter);
        } else {
          // Only absent files count; one that exists but cannot be read keeps the total below 6,
          // so its own reason stays in the report.
          missing += absent ? 1 : 0;
          found.push_back(Diagnostic{file, 1, 1, Severity::kError,
                                     absent ? "the source folder has no " + BaseName(file)
                                            : "the source cannot be read: " + reason});
        }
      }
      // One line for the folder replaces the six gathered so far, which is why they wait in found
      // before reaching the report.
      if (missing == 6)
        found = {Diagnostic{source, 1, 1, Severity::kError, "the folder holds no chapter source (s00.txt to s05.txt)"}};
      report.diagnostics.insert(report.diagnostics.end(), found.begin(), found.end());
      continue;
    }
    const std::optional<int> n = ChapterOfSourceName(BaseName(source));
    ChapterSource chapter;
    if (!n) {
      report.diagnostics.push_back(Diagnostic{source, 1, 1, Severity::kError,
                                              "the source's name does not say its chapter (s00.txt to s05.txt)"});
    } else if (!ReadSource(source, &chapter, &reason)) {
      report.diagnostics.push_back(Diagnostic{source, 1, 1, Severity::kError, "the source cannot be read: " + reason});
    } else {
      // A later source replaces an earlier one for the same chapter: a folder followed by
      // "new/s02.txt" keeps the folder's other chapters. A failed read leaves the earlier entry in
      // place.
      out[*n] = std::move(chapter);
    }
  }
  return out;
}

} // namespace story_check
