// Loading a picture: the file read within its limit, the header checked
// against the role's size and the budget before anything is decoded, the
// decoder chosen by content, and the result kept in the picture cache.
#include <SDL.h>
#include <SDL_image.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/diag/diagnostics.h"
#include "platform/io/limits.h"
#include "platform/io/read_file.h"
#include "platform/media/decoders.h"
#include "platform/media/picture.h"
#include "platform/media/picture_cache.h"
#include "platform/media/picture_format.h"

namespace media {
namespace {

std::atomic<std::uint64_t> g_decodes{0};

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Pixels as 0xAARRGGBB words, row after row.
std::uint32_t PixelAt(const SDL_Surface* s, int x, int y) {
  const auto* row = static_cast<const std::uint8_t*>(s->pixels) + std::ptrdiff_t(y) * s->pitch;
  std::uint32_t v;
  std::memcpy(&v, row + std::ptrdiff_t(x) * 4, 4);
  return v;
}

gdi::HBITMAP ColourBitmap(const SDL_Surface* s, bool black_where_transparent) {
  gdi::HBITMAP bitmap = NewColourBitmap(s->w, s->h);
  if (!bitmap) return nullptr;
  for (int y = 0; y < s->h; ++y) {
    std::uint32_t* row = ColourRow(bitmap, y);
    for (int x = 0; x < s->w; ++x) {
      const std::uint32_t argb = PixelAt(s, x, y);
      row[x] = black_where_transparent && (argb >> 24) < 128 ? 0 : argb & 0x00FFFFFF;
    }
  }
  return bitmap;
}

// 1 (white) where the icon is transparent.
gdi::HBITMAP MaskBitmap(const SDL_Surface* s) {
  gdi::HBITMAP mask = gdi::CreateBitmap(s->w, s->h, 1, 1, nullptr);
  const gdi::BitmapView view = gdi::ViewBitmap(mask);
  if (!mask || view.bits_per_pixel != 1 || view.width != s->w || view.height != s->h) {
    if (mask) gdi::DeleteObject(mask);
    return nullptr;
  }
  for (int y = 0; y < s->h; ++y) {
    std::uint8_t* row = view.row0 + std::ptrdiff_t(y) * view.stride;
    std::memset(row, 0, size_t((s->w + 7) / 8));
    for (int x = 0; x < s->w; ++x)
      if ((PixelAt(s, x, y) >> 24) < 128) row[x / 8] |= std::uint8_t(0x80 >> (x % 8));
  }
  return mask;
}

Picture MakeIcon(const SDL_Surface* s) {
  gdi::HBITMAP colour = ColourBitmap(s, true);
  gdi::HBITMAP mask = MaskBitmap(s);
  gdi::HICON icon = nullptr;
  if (colour && mask) {
    gdi::ICONINFO info{gdi::TRUE, 0, 0, mask, colour};
    icon = gdi::CreateIconIndirect(&info);
  }
  if (colour) gdi::DeleteObject(colour);
  if (mask) gdi::DeleteObject(mask);
  return icon ? Picture::FromIcon(icon, s->w, s->h) : Picture();
}

// BMP, JPEG and ICO through SDL2_image, which reports through SDL_GetError
// and prints nothing.
Picture DecodeWithSdlImage(PictureFormat format, std::string_view bytes, std::string* why) {
  static std::once_flag init;
  std::call_once(init, [] { IMG_Init(IMG_INIT_JPG); });
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  if (!rw) {
    *why = SDL_GetError();
    return Picture();
  }
  Surface decoded(format == PictureFormat::Bmp    ? IMG_LoadBMP_RW(rw)
                  : format == PictureFormat::Jpeg ? IMG_LoadJPG_RW(rw)
                                                  : IMG_LoadICO_RW(rw));
  SDL_RWclose(rw);
  if (!decoded) {
    *why = std::string(FormatName(format)) + " does not decode: " + SDL_GetError();
    return Picture();
  }
  if (decoded->w <= 0 || decoded->h <= 0 || decoded->w > kMaxPictureSide || decoded->h > kMaxPictureSide) {
    *why = "the decoded picture has an unusable size";
    return Picture();
  }
  Surface argb(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  decoded.reset();
  if (!argb || SDL_LockSurface(argb.get()) != 0) {
    *why = std::string("cannot convert: ") + SDL_GetError();
    return Picture();
  }
  Picture picture = format == PictureFormat::Ico
                        ? MakeIcon(argb.get())
                        : Picture::FromBitmap(ColourBitmap(argb.get(), false), argb->w, argb->h);
  SDL_UnlockSurface(argb.get());
  if (picture.empty()) *why = "the raster layer refused a bitmap of its size";
  return picture;
}

std::string Mebibytes(std::size_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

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
  const std::size_t needed = std::size_t(pixels) * 4;
  if (!PictureCache::Instance().MakeRoom(needed)) {
    *why = "the pictures held would pass their budget of " + Mebibytes(HeldPictureBudget()) + " (" +
           Mebibytes(HeldPictureBytes()) + " held)";
    return Picture();
  }
  g_decodes.fetch_add(1, std::memory_order_relaxed);
  if (header.format == PictureFormat::Png || header.format == PictureFormat::Gif) {
    const DecodedBitmap d =
        header.format == PictureFormat::Png ? DecodePng(bytes, MaxPixels(role)) : DecodeGif(bytes, MaxPixels(role));
    if (!d.bitmap) {
      *why = std::string(FormatName(header.format)) + " does not decode: " + d.why;
      return Picture();
    }
    return Picture::FromBitmap(d.bitmap, d.width, d.height);
  }
  return DecodeWithSdlImage(header.format, bytes, why);
}

// Reports for callers that gave no place for the reason.
Picture Finish(Picture picture, const std::string& name, const std::string& why, std::string* reason) {
  if (!picture.empty()) return picture;
  if (reason) *reason = why;
  else diag::Report(name, "picture not loaded", why);
  return picture;
}

} // namespace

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
    why = std::strerror(errno);
    ::close(fd);
    return Finish(Picture(), path, why, reason);
  }
  const PictureFileKey key = PictureFileKey::Of(path, st);
  Picture cached = PictureCache::Instance().Find(key);
  if (!cached.empty() && std::int64_t(cached.width()) * cached.height() <= MaxPixels(role)) {
    ::close(fd);
    return cached;
  }
  const io::FileBytes file = io::ReadOpenFile(fd, io::limits::kPictureFileBytes);
  ::close(fd);
  if (!file.ok) return Finish(Picture(), path, file.reason, reason);
  Picture picture = Decode(file.bytes, role, &why);
  if (!picture.empty()) PictureCache::Instance().Keep(key, picture);
  return Finish(std::move(picture), path, why, reason);
}

std::uint64_t PictureDecodeCount() { return g_decodes.load(std::memory_order_relaxed); }

} // namespace media
