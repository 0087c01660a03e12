// Decoded pictures kept by file, so that a picture shown again is not decoded
// again. A file is known by its path, device, inode, size and modification
// and change times: a file edited or replaced since is decoded afresh.
//
// Only bitmaps are kept. The cache holds at most io::limits::kPictureCacheBytes of pictures, the
// least recently used going first, and gives way to the budget for all held
// pictures: before a new picture is decoded, entries that no surface shows
// any more are dropped until it fits.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <list>
#include <mutex>
#include <string>

#include "platform/media/picture.h"

namespace media {

struct PictureFileKey {
  std::string path;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};

  static PictureFileKey Of(const std::string& path, const struct stat& st);
  bool operator==(const PictureFileKey& other) const;
};

class PictureCache {
public:
  static PictureCache& Instance();

  // A second owner of the cached picture, or the empty picture.
  Picture Find(const PictureFileKey& key);
  // Keeps a second owner of picture (a stale entry for the same path goes).
  void Keep(const PictureFileKey& key, const Picture& picture);
  // Drops entries only the cache holds, oldest first, until `needed` more
  // bytes fit in the budget; true when they do.
  bool MakeRoom(std::size_t needed);
  void Clear();
  std::size_t bytes() const;

private:
  struct Entry {
    PictureFileKey key;
    Picture picture;
  };
  void DropLocked(std::list<Entry>::iterator it);

  mutable std::mutex mutex_;
  std::list<Entry> entries_; // most recently used first
  std::size_t bytes_ = 0;
};

} // namespace media
