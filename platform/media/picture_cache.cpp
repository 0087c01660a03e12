/*
 * Keeps decoded bitmaps in a list ordered by last use, under one mutex, with bytes_ as the sum of
 * what the entries hold. Find moves a hit to the front and Keep inserts there, so trimming and
 * MakeRoom both start at the back. Entries are shared owners, so dropping one frees its pixels
 * only when nobody else holds the picture.
 */
#include "platform/media/picture_cache.h"

#include "platform/io/limits.h"

namespace media {

PictureFileKey PictureFileKey::Of(const std::string& path, const struct stat& st) {
  return PictureFileKey{path, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

bool PictureFileKey::operator==(const PictureFileKey& o) const {
  return path == o.path && device == o.device && inode == o.inode && size == o.size &&
         modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
         changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
}

PictureCache& PictureCache::Instance() {
  // Never destroyed: pictures may still be released by other static objects at exit.
  static PictureCache* cache = new PictureCache;
  return *cache;
}

// The caller must hold mutex_. The size is taken off first, because the erase destroys the picture
// and invalidates the iterator.
void PictureCache::DropLocked(std::list<Entry>::iterator it) {
  bytes_ -= it->picture.held_bytes();
  entries_.erase(it);
}

Picture PictureCache::Find(const PictureFileKey& key) {
  std::lock_guard lock(mutex_);
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->key.path != key.path) continue;
    if (!(it->key == key)) {
      DropLocked(it); // the file changed since
      return Picture();
    }
    // Moves the node itself, so the iterator stays valid for the next line and bytes_ needs no
    // change.
    entries_.splice(entries_.begin(), entries_, it);
    return it->picture.Share();
  }
  return Picture();
}

void PictureCache::Keep(const PictureFileKey& key, const Picture& picture) {
  // A picture larger than the whole cache is turned away before the list is touched; otherwise the
  // trimming loop would empty the cache for nothing.
  const std::size_t size = picture.held_bytes();
  // Icons are the program's own few small files, loaded once.
  if (picture.type() != kPicTypeBitmap || size > io::limits::kPictureCacheBytes) return;
  std::lock_guard lock(mutex_);
  for (auto it = entries_.begin(); it != entries_.end(); ++it)
    if (it->key.path == key.path) {
      DropLocked(it);
      break;
    }
  while (!entries_.empty() && bytes_ + size > io::limits::kPictureCacheBytes) DropLocked(std::prev(entries_.end()));
  entries_.push_front(Entry{key, picture.Share()});
  bytes_ += size;
}

bool PictureCache::MakeRoom(std::size_t needed) {
  std::lock_guard lock(mutex_);
  const std::size_t budget = HeldPictureBudget();
  // Starts at the oldest entry. An erase returns the entry after the dropped one, so the next step
  // back reaches the one before it.
  auto it = entries_.end();
  while (it != entries_.begin() && HeldPictureBytes() + needed > budget) {
    --it;
    if (it->picture.held_.use_count() != 1) continue; // a surface still shows it: dropping frees nothing
    bytes_ -= it->picture.held_bytes();
    it = entries_.erase(it);
  }
  return HeldPictureBytes() + needed <= budget;
}

void PictureCache::Clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
  bytes_ = 0;
}

std::size_t PictureCache::bytes() const {
  std::lock_guard lock(mutex_);
  return bytes_;
}

void ClearPictureCache() { PictureCache::Instance().Clear(); }

} // namespace media
