// BMP through SDL's own reader (every bit depth, RLE, bit fields, top-down
// rows), which reports through SDL_GetError and prints nothing.
#include <SDL.h>

#include <cstring>
#include <memory>

#include "platform/media/decoders.h"
#include "platform/media/picture.h"

namespace media {
namespace {

// Lets every early return in DecodeBmp free its surfaces.
struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

} // namespace

DecodedBitmap DecodeBmp(std::string_view bytes, std::int64_t max_pixels) {
  DecodedBitmap out;
  // SDL reads straight from this memory without copying it, so bytes must stay valid until loading
  // is done.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  if (!rw) return out.why = SDL_GetError(), out;
  // The 1 makes SDL close rw itself, even when loading fails.
  Surface decoded(SDL_LoadBMP_RW(rw, 1));
  if (!decoded) return out.why = SDL_GetError(), out;
  const int width = decoded->w, height = decoded->h;
  // Sides are checked first, then the area in 64 bits so the product cannot overflow.
  if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide ||
      std::int64_t(width) * height > max_pixels)
    return out.why = "the decoded picture has an unusable size", out;
  Surface argb(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  // The source is no longer needed; freeing it now lowers the peak memory before the bitmap is
  // allocated.
  decoded.reset();
  if (!argb || SDL_LockSurface(argb.get()) != 0) return out.why = std::string("cannot convert: ") + SDL_GetError(), out;
  out.bitmap = NewColourBitmap(width, height);
  if (out.bitmap) {
    for (int y = 0; y < height; ++y) {
      std::uint32_t* row = ColourRow(out.bitmap, y);
      // Rows are copied singly because the surface's pitch may exceed width * 4.
      std::memcpy(row, static_cast<const std::uint8_t*>(argb->pixels) + std::ptrdiff_t(y) * argb->pitch,
                  std::size_t(width) * 4);
      // Clears the alpha byte, leaving 0x00RRGGBB.
      for (int x = 0; x < width; ++x) row[x] &= 0x00FFFFFF;
    }
    out.width = width;
    out.height = height;
  } else {
    out.why = "the raster layer refused a bitmap of its size";
  }
  SDL_UnlockSurface(argb.get());
  return out;
}

} // namespace media
