// Loading a picture: the file read within its limit, the header checked
// against the role's size and the budget before anything is decoded, the
// decoder chosen by content, and the result kept in the picture cache.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "platform/diag/diagnostics.h"
#include "platform/io/limits.h"
#include "platform/io/read_file.h"
#include "platform/media/decoders.h"
#include "platform/media/picture.h"
#include "platform/media/picture_cache.h"
#include "platform/media/picture_format.h"

namespace media {
namespace {

// Counts decodes started, failed ones included. A cache hit or a picture refused by its header or
// the budget is not counted. Relaxed order is enough, since no other data is published through it.
std::atomic<std::uint64_t> g_decodes{0};

// An icon from 0xAARRGGBB pixels: alpha below 128 is transparent, 1 (white)
// in the mask and black in the colour; the colour bitmap is reused for that.
Picture MakeIcon(const DecodedBitmap& decoded) {
  const int w = decoded.width, h = decoded.height;
  gdi::HBITMAP colour = decoded.bitmap;
  gdi::HBITMAP mask = gdi::CreateBitmap(w, h, 1, 1, nullptr);
  const gdi::BitmapView view = gdi::ViewBitmap(mask);
  gdi::HICON icon = nullptr;
  if (mask && view.bits_per_pixel == 1 && view.width == w && view.height == h) {
    for (int y = 0; y < h; ++y) {
      std::uint32_t* row = ColourRow(colour, y);
      std::uint8_t* bits = view.row0 + std::ptrdiff_t(y) * view.stride;
      // Only the bytes that hold pixels are cleared: 20 pixels need (20 + 7) / 8 = 3 bytes. The
      // loop below then sets bits and never has to clear one.
      std::memset(bits, 0, size_t((w + 7) / 8));
      for (int x = 0; x < w; ++x) {
        const bool transparent = (row[x] >> 24) < 128;
        // The leftmost pixel is the top bit of its byte: x = 10 lands in byte 1 as 0x80 >> 2 =
        // 0x20.
        if (transparent) bits[x / 8] |= std::uint8_t(0x80 >> (x % 8));
        row[x] = transparent ? 0 : row[x] & 0x00FFFFFF;
      }
    }
    gdi::ICONINFO info{gdi::TRUE, 0, 0, mask, colour};
    icon = gdi::CreateIconIndirect(&info);
  }
  // Both bitmaps go on each path, icon or not: the caller gives up decoded.bitmap by calling and
  // must not use it afterwards.
  gdi::DeleteObject(colour);
  if (mask) gdi::DeleteObject(mask);
  return icon ? Picture::FromIcon(icon, w, h) : Picture();
}

DecodedBitmap DecodeByFormat(PictureFormat format, std::string_view bytes, std::int64_t max_pixels) {
  switch (format) {
  case PictureFormat::Png: return DecodePng(bytes, max_pixels);
  case PictureFormat::Gif: return DecodeGif(bytes, max_pixels);
  case PictureFormat::Jpeg: return DecodeJpeg(bytes, max_pixels);
  case PictureFormat::Bmp: return DecodeBmp(bytes, max_pixels);
  case PictureFormat::Ico: return DecodeIco(bytes, max_pixels);
  case PictureFormat::Unknown: break;
  }
  // A null bitmap with a reason is how a decoder fails too, so Decode needs no separate case for
  // this.
  DecodedBitmap none;
  none.why = "no decoder";
  return none;
}

// Rounds down: 1,572,864 bytes read as "1 MiB".
std::string Mebibytes(std::size_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

// The checks run from cheap to costly: header, pixel count for the role, budget, and only then the
// decoder. Each return of an empty picture sets *why first, which Finish passes on.
Picture Decode(std::string_view bytes, PictureRole role, std::string* why) {
  const PictureHeader header = SniffPicture(bytes, kMaxPictureSide);
  if (!header.problem.empty()) {
    *why = header.format == PictureFormat::Unknown ? header.problem
                                                   : std::string(FormatName(header.format)) + ": " + header.problem;
    return Picture();
  }
  const std::int64_t pixels = std::int64_t(header.width) * header.height;
  if (pixels > MaxPixels(role)) {
    *why = std::to_string(header.width) + " x " + std::to_string(header.height) + " pixels, more than a " +
           (role == PictureRole::Sprite ? "sprite" : "stage picture") + " may have (" +
           std::to_string(MaxPixels(role)) + ")";
    return Picture();
  }
  // Held pictures take four bytes a pixel whatever the file's depth: 1000 x 500 asks for 2,000,000
  // bytes. Room is made before decoding, so a picture over the budget costs no decoding work.
  const std::size_t needed = std::size_t(pixels) * 4;
  if (!PictureCache::Instance().MakeRoom(needed)) {
    *why = "the pictures held would pass their budget of " + Mebibytes(HeldPictureBudget()) + " (" +
           Mebibytes(HeldPictureBytes()) + " held)";
    return Picture();
  }
  g_decodes.fetch_add(1, std::memory_order_relaxed);
  // The pixel limit goes along again because a decoder reads the size from the bytes itself and
  // can refuse by its own reading.
  DecodedBitmap d = DecodeByFormat(header.format, bytes, MaxPixels(role));
  if (!d.bitmap) {
    *why = std::string(FormatName(header.format)) + " does not decode: " + d.why;
    return Picture();
  }
  // An icon file takes one more step, because its alpha has to become a mask; other formats hand
  // their bitmap straight to the Picture.
  if (header.format != PictureFormat::Ico) return Picture::FromBitmap(d.bitmap, d.width, d.height);
  Picture icon = MakeIcon(d);
  if (icon.empty()) *why = "the raster layer refused an icon of its size";
  return icon;
}

// Reports for callers that gave no place for the reason.
Picture Finish(Picture picture, const std::string& name, const std::string& why, std::string* reason) {
  if (!picture.empty()) return picture;
  if (reason) *reason = why;
  else diag::Report(name, "picture not loaded", why);
  return picture;
}

} // namespace

// Bytes in memory have no file identity to serve as a key, so this way neither looks in the
// picture cache nor adds to it.
Picture LoadPictureFromMemory(std::string_view bytes, const std::string& name, PictureRole role, std::string* reason) {
  std::string why;
  Picture picture = Decode(bytes, role, &why);
  return Finish(std::move(picture), name, why, reason);
}

Picture LoadPicture(const std::string& path, PictureRole role, std::string* reason) {
  std::string why;
  const int fd = io::OpenRegularFile(path, &why);
  if (fd < 0) return Finish(Picture(), path, why, reason);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    // Taken before close, which may change errno.
    why = std::strerror(errno);
    ::close(fd);
    return Finish(Picture(), path, why, reason);
  }
  // Made from the open descriptor, not from a second look at the path, so the key describes the
  // very file read below even if the path is replaced meanwhile.
  const PictureFileKey key = PictureFileKey::Of(path, st);
  Picture cached = PictureCache::Instance().Find(key);
  // The cache is shared by the roles, so a large stage picture may turn up when a sprite is asked
  // for. Over the role's limit it is passed by, and Decode then refuses the file with the proper
  // reason.
  if (!cached.empty() && std::int64_t(cached.width()) * cached.height() <= MaxPixels(role)) {
    ::close(fd);
    return cached;
  }
  const io::FileBytes file = io::ReadOpenFile(fd, io::limits::kPictureFileBytes);
  ::close(fd);
  if (!file.ok) return Finish(Picture(), path, file.reason, reason);
  Picture picture = Decode(file.bytes, role, &why);
  // Failures are not kept, so the next call reads the file again.
  if (!picture.empty()) PictureCache::Instance().Keep(key, picture);
  return Finish(std::move(picture), path, why, reason);
}

std::uint64_t PictureDecodeCount() { return g_decodes.load(std::memory_order_relaxed); }

} // namespace media
