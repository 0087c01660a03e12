// The files a story names, found the way the player finds them: the player's
// path rule (names that leave the data folder are refused), its lookup that
// forgives ASCII case, and its read limits. Never throws and never blocks:
// a FIFO, a device, a name too long or a symlink loop is a finding.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "tools/story_check/findings.h"
#include "tools/story_check/pictures.h"

namespace story_check {

class DataFiles {
public:
  // folder: the data folder as the user gave it.
  explicit DataFiles(std::string folder);

  const std::string& folder() const { return folder_; }
  // "<folder>/<relative>", the way messages name a file.
  std::string Shown(std::string_view relative) const;

  // A sound named by a script line (inside snd/, extension included).
  Findings Sound(std::string_view name) const;
  // img/<file_name>; a picture's findings come once for each role, at its
  // first use in that role.
  Findings Picture(const std::string& file_name, PictureRole role);
  // A chapter's path by the player's rule; only a spelling in another case
  // is a finding here (the reader says why a file cannot be read).
  std::optional<std::string> Find(const char* kind, const std::string& relative, Findings& out) const;

private:
  // The file's path by the player's rule, or nullopt with findings added.
  std::optional<std::string> Locate(const char* kind, const std::string& relative, std::size_t limit,
                                    Findings& out) const;
  void NoteOtherCase(const char* kind, const std::string& relative, const std::string& path, Findings& out) const;

  std::string folder_;
  std::map<std::pair<std::string, PictureRole>, bool> pictures_seen_; // by path and role
};

} // namespace story_check
