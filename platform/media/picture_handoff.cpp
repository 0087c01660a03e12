/*
 * Writes a decoded bitmap and its file's identity into a string, and turns such strings back into
 * picture cache entries without decoding. PackPicture appends one record per call, so several
 * pictures can share a string, and UnpackIntoPictureCache walks them in order. A record is used
 * only while the file at its path still has the recorded identity. Header is copied as raw memory,
 * so both sides need the same struct layout and byte order.
 */
#include "platform/media/picture_handoff.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "platform/io/read_file.h"
#include "platform/media/decoders.h"
#include "platform/media/picture.h"
#include "platform/media/picture_cache.h"

namespace media {
namespace {

// One picture: the file's path and identity, its size, then its rows of
// 32-bit pixels one after another.
struct Header {
  std::uint32_t path_bytes;
  std::int32_t width, height;
  std::uint64_t device, inode;
  std::int64_t size;
  std::int64_t modified_s, modified_ns, changed_s, changed_ns;
};

Header HeaderFor(const struct stat& st, std::size_t path_bytes, int width, int height) {
  return Header{std::uint32_t(path_bytes),
                width,
                height,
                std::uint64_t(st.st_dev),
                std::uint64_t(st.st_ino),
                std::int64_t(st.st_size),
                std::int64_t(st.st_mtim.tv_sec),
                std::int64_t(st.st_mtim.tv_nsec),
                std::int64_t(st.st_ctim.tv_sec),
                std::int64_t(st.st_ctim.tv_nsec)};
}

// The path and the sides are left out: when unpacking, both headers take them from the same
// record, so comparing them would prove nothing.
bool SameFile(const Header& a, const Header& b) {
  return a.device == b.device && a.inode == b.inode && a.size == b.size && a.modified_s == b.modified_s &&
         a.modified_ns == b.modified_ns && a.changed_s == b.changed_s && a.changed_ns == b.changed_ns;
}

} // namespace

bool PackPicture(const std::string& path, std::size_t max_bytes, std::string* out) {
  // The identity is taken before the file is read: a file replaced after
  // this point no longer matches it when unpacked.
  std::string why;
  const int fd = io::OpenRegularFile(path, &why);
  if (fd < 0) return false;
  struct stat st {};
  const bool known = ::fstat(fd, &st) == 0;
  ::close(fd);
  if (!known) return false;
  // Passing why keeps a failed load from being reported on standard error.
  const Picture picture = LoadPicture(path, PictureRole::Stage, &why);
  if (picture.type() != kPicTypeBitmap) return false;
  const gdi::BitmapView view = gdi::ViewBitmap(picture.bitmap());
  if (view.bits_per_pixel != 32 || view.width != picture.width() || view.height != picture.height()) return false;
  const std::size_t row_bytes = std::size_t(view.width) * 4;
  const std::size_t bytes = sizeof(Header) + path.size() + row_bytes * std::size_t(view.height);
  // The limit covers the whole string, earlier records included. It is tested before the first
  // append, so a refusal leaves out unchanged.
  if (out->size() + bytes > max_bytes) return false;
  const Header header = HeaderFor(st, path.size(), view.width, view.height);
  out->append(reinterpret_cast<const char*>(&header), sizeof header);
  out->append(path);
  // Rows are copied one by one because the stride may differ from row_bytes, while the record
  // stores them without gaps.
  for (int y = 0; y < view.height; ++y)
    out->append(reinterpret_cast<const char*>(view.row0 + std::ptrdiff_t(y) * view.stride), row_bytes);
  return true;
}

int UnpackIntoPictureCache(std::string_view packed) {
  int taken = 0;
  while (packed.size() >= sizeof(Header)) {
    Header header;
    // Copied out because a record may start at an address not aligned for Header.
    std::memcpy(&header, packed.data(), sizeof header);
    packed.remove_prefix(sizeof header);
    // Without believable lengths the start of the next record is unknown, so the walk ends here.
    // The checks after the record is consumed can skip to the next one instead. Bounded sides also
    // keep pixel_bytes to at most 8192 * 8192 * 4 = 268435456.
    if (header.width <= 0 || header.height <= 0 || header.width > kMaxPictureSide || header.height > kMaxPictureSide ||
        header.path_bytes > packed.size())
      break;
    const std::string path(packed.substr(0, header.path_bytes));
    packed.remove_prefix(header.path_bytes);
    const std::size_t row_bytes = std::size_t(header.width) * 4;
    const std::size_t pixel_bytes = row_bytes * std::size_t(header.height);
    if (pixel_bytes > packed.size()) break;
    const std::string_view pixels = packed.substr(0, pixel_bytes);
    packed.remove_prefix(pixel_bytes);

    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        !SameFile(header, HeaderFor(st, path.size(), header.width, header.height)))
      continue;
    // Older entries give way before the new pixels are allocated, not after.
    if (!PictureCache::Instance().MakeRoom(pixel_bytes)) continue;
    gdi::HBITMAP bitmap = NewColourBitmap(header.width, header.height);
    if (!bitmap) continue;
    for (int y = 0; y < header.height; ++y)
      std::memcpy(ColourRow(bitmap, y), pixels.data() + std::size_t(y) * row_bytes, row_bytes);
    // Owns the bitmap for the rest of this round. Keep adds the cache's share; if it declines, the
    // bitmap is freed when the round ends.
    const Picture picture = Picture::FromBitmap(bitmap, header.width, header.height);
    PictureCache::Instance().Keep(PictureFileKey::Of(path, st), picture);
    ++taken;
  }
  return taken;
}

} // namespace media
