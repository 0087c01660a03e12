// PNG through libpng: our own reader over the bytes (an error, never a wait,
// past their end), user limits on the size and on ancillary chunks, and an
// error callback that turns libpng's complaints into our reason.
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "platform/media/decoders.h"

namespace media {
namespace {

constexpr png_uint_32 kMaxAncillaryChunks = 256;
constexpr png_alloc_size_t kMaxChunkBytes = 8u << 20;

struct Source {
  std::string_view bytes;
  std::size_t at = 0;
  char why[200] = {}; // what libpng said; a plain buffer, since its errors long-jump
};

void ReadBytes(png_structp png, png_bytep out, png_size_t count) {
  auto* source = static_cast<Source*>(png_get_io_ptr(png));
  if (source->bytes.size() - source->at < count) png_error(png, "the file is truncated");
  std::memcpy(out, source->bytes.data() + source->at, count);
  source->at += count;
}

void OnError(png_structp png, png_const_charp message) {
  auto* source = static_cast<Source*>(png_get_error_ptr(png));
  std::snprintf(source->why, sizeof source->why, "%s", message ? message : "libpng failed");
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {} // damaged ancillary data is skipped quietly

// Everything that a long jump may cross is plain data here; the bitmap is
// released by the caller when the decode fails.
bool Decode(Source& source, std::int64_t max_pixels, PngAlpha alpha, DecodedBitmap* out,
            gdi::HBITMAP volatile* bitmap) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, OnError, OnWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return false;
  }
  png_set_user_limits(png, 1u << 14, 1u << 14);
  png_set_chunk_cache_max(png, kMaxAncillaryChunks);
  png_set_chunk_malloc_max(png, kMaxChunkBytes);
  png_set_read_fn(png, &source, ReadBytes);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  if (std::int64_t(width) * std::int64_t(height) > max_pixels) png_error(png, "the picture is larger than allowed");
  // To 8-bit B, G, R, 0 words: 0x00RRGGBB in memory order (B, G, R, A
  // words, 0xAARRGGBB, when the alpha is kept).
  png_set_strip_16(png);
  png_set_packing(png);
  png_set_palette_to_rgb(png);
  png_set_expand_gray_1_2_4_to_8(png);
  png_set_gray_to_rgb(png);
  if (alpha == PngAlpha::Keep) {
    png_set_tRNS_to_alpha(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  } else {
    png_set_strip_alpha(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
  }
  png_set_bgr(png);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != png_size_t(width) * 4) png_error(png, "an unexpected pixel layout");
  *bitmap = NewColourBitmap(int(width), int(height));
  if (!*bitmap) png_error(png, "the raster layer refused a bitmap of its size");
  for (int pass = 0; pass < passes; ++pass)
    for (png_uint_32 y = 0; y < height; ++y)
      png_read_row(png, reinterpret_cast<png_bytep>(ColourRow(*bitmap, int(y))), nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  out->width = int(width);
  out->height = int(height);
  return true;
}

} // namespace

DecodedBitmap DecodePng(std::string_view bytes, std::int64_t max_pixels, PngAlpha alpha) {
  DecodedBitmap out;
  Source source{bytes};
  gdi::HBITMAP volatile bitmap = nullptr;
  const bool decoded = Decode(source, max_pixels, alpha, &out, &bitmap);
  return FinishDecode(decoded, bitmap, out, source.why[0] ? source.why : "libpng cannot start");
}

} // namespace media
