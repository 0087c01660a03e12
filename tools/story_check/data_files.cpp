/*
 * Turns the names in a story into paths below the data folder and reports what would keep the
 * player from using them. Sound and Picture go through Locate, which tests the name, the lookup,
 * the opening and the size in that order and stops at the first error. Picture then also checks
 * the contents, remembering which path and role it has done. Find does the lookup alone, for
 * chapters, whose reader reports its own failures.
 */
#include "tools/story_check/data_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/io/limits.h"
#include "platform/io/paths.h"
#include "platform/io/read_file.h"

namespace story_check {
namespace {

// Folds ASCII letters only and leaves other bytes alone, so the result does not depend on the
// locale and multibyte characters stay whole.
char Fold(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Fold(x) == Fold(y); });
}

// "data//" becomes "data", but "/" stays, since an empty string would no longer name the root.
std::string Trimmed(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

} // namespace

DataFiles::DataFiles(std::string folder) : folder_(Trimmed(std::move(folder))) {}

std::string DataFiles::Shown(std::string_view relative) const {
  // The root already ends in a slash; it is dropped here so that "/" gives "/dat/s00" and not
  // "//dat/s00".
  return (folder_ == "/" ? "" : folder_) + "/" + std::string(relative);
}

std::optional<std::string> DataFiles::Locate(const char* kind, const std::string& relative, std::size_t limit,
                                             Findings& out) const {
  if (const std::optional<std::string_view> why = io::DataPathRefusal(relative)) {
    out.push_back(
        {Severity::kError, std::string(kind) + " " + relative + " is refused by the player: " + std::string(*why)});
    return std::nullopt;
  }
  // Refusals are answered above, so the resolver has nothing to say here.
  const std::optional<std::string> path = io::ResolveDataPath(folder_, relative);
  if (!path) return std::nullopt;
  std::string reason;
  const int fd = io::OpenRegularFile(*path, &reason);
  if (fd < 0) {
    out.push_back({Severity::kError, std::string(kind) + " " + relative +
                                         (reason == "no such file" ? " is missing" : " cannot be read: " + reason)});
    return std::nullopt;
  }
  struct stat st {};
  // The size is asked of the open descriptor, so it belongs to the very file that was opened. If
  // fstat fails, the size test is skipped; a file of exactly limit bytes passes.
  const bool sized = ::fstat(fd, &st) == 0;
  ::close(fd);
  if (sized && std::size_t(st.st_size) > limit) {
    out.push_back({Severity::kError, std::string(kind) + " " + relative + " is larger than the player reads (" +
                                         std::to_string(limit) + " bytes)"});
    return std::nullopt;
  }
  NoteOtherCase(kind, relative, *path, out);
  return path;
}

void DataFiles::NoteOtherCase(const char* kind, const std::string& relative, const std::string& path,
                              Findings& out) const {
  std::string expected = Shown(relative);
  // Backslashes in the script's name become slashes first, or a mere difference of separator would
  // keep the two paths from matching.
  std::replace(expected.begin(), expected.end(), '\\', '/');
  if (path != expected && SameIgnoringCase(path, expected)) {
    // The paths have equal length here, so the last relative.size() characters are the name as it
    // is spelled on disk.
    out.push_back({Severity::kWarning, std::string(kind) + " " + relative + " is found only as " +
                                           path.substr(path.size() - relative.size()) + " (another case)"});
  }
}

std::optional<std::string> DataFiles::Find(const char* kind, const std::string& relative, Findings& out) const {
  const std::optional<std::string> path = io::ResolveDataPath(folder_, relative);
  if (path) NoteOtherCase(kind, relative, *path, out);
  return path;
}

Findings DataFiles::Sound(std::string_view name) const {
  Findings out;
  const std::string relative = "snd/" + std::string(name);
  Locate("sound", relative, io::limits::kSoundFileBytes, out);
  return out;
}

Findings DataFiles::Picture(const std::string& file_name, PictureRole role) {
  Findings out;
  const std::string relative = "img/" + file_name;
  const std::optional<std::string> path = Locate("picture", relative, io::limits::kPictureFileBytes, out);
  // The lookup in the map adds a false entry for a new path and role. Findings from Locate are
  // returned at every use; those from reading and checking the contents come only the first time.
  if (!path || pictures_seen_[{*path, role}]) return out;
  pictures_seen_[{*path, role}] = true;
  const io::FileBytes file = io::ReadFile(*path, io::limits::kPictureFileBytes);
  if (!file.ok) {
    out.push_back({Severity::kError, "picture " + relative + " cannot be read: " + file.reason});
    return out;
  }
  Findings picture = CheckPicture(file.bytes, relative, role);
  out.insert(out.end(), picture.begin(), picture.end());
  return out;
}

} // namespace story_check
