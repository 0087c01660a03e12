// Where a player's screenshots go, and writing one there as PNG: the user's
// pictures folder (XDG_PICTURES_DIR in ~/.config/user-dirs.dirs, else
// ~/Pictures), under "Lumina Nocturne/", named by the local date and time.
// The file is written whole under a temporary name and appears at its name
// only when complete; nothing at a name, a dangling link included, is ever
// replaced or followed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace media {

inline constexpr const char* kScreenshotFolder = "Lumina Nocturne";

// The pictures folder, or empty when there is no home to find it in.
std::string UserPicturesFolder();

struct SavedScreenshot {
  bool ok = false;
  std::string path;   // the file written, or the one that could not be
  std::string reason; // why not, in a few words (the system's, as strerror gives it)
};

// pixels: width x height, 0x00RRGGBB rows top-down.
SavedScreenshot SaveScreenshot(const std::vector<std::uint32_t>& pixels, int width, int height);

} // namespace media
