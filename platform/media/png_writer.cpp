/*
 * Encodes 32-bit pixels as an 8-bit RGB or RGBA PNG, into a string or straight into a file. Both
 * entry points check their arguments, open a stdio stream and allocate one row buffer, then hand
 * these to a shared routine that drives libpng. That routine reports only through the error text
 * in its state, where empty means success. The result is settled after the stream is closed, since
 * buffered bytes may fail to be written only then.
 */
#include "platform/media/png_writer.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace media {
namespace {

// libpng reports an error by calling back; the message is kept and the
// write unwinds to the setjmp in Write.
struct PngWrite {
  std::jmp_buf jump;
  char error[200] = {};
};

void OnError(png_structp png, png_const_charp message) {
  auto* w = static_cast<PngWrite*>(png_get_error_ptr(png));
  std::snprintf(w->error, sizeof w->error, "%s", message ? message : "libpng error");
  // libpng requires that its error callback does not return.
  std::longjmp(w->jump, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Everything a long jump may cross is plain data or made before the setjmp.
void Write(PngWrite& w, std::FILE* out, const std::uint32_t* pixels, int width, int height, PngChannels channels,
           png_bytep row) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &w, OnError, OnWarning);
  if (!png) return void(std::snprintf(w.error, sizeof w.error, "out of memory"));
  png_infop info = png_create_info_struct(png);
  if (!info) std::snprintf(w.error, sizeof w.error, "out of memory");
  else if (setjmp(w.jump) == 0) {
    const bool alpha = channels == PngChannels::Rgba;
    const int bytes = alpha ? 4 : 3;
    png_init_io(png, out);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
      const std::uint32_t* in = pixels + std::size_t(y) * std::size_t(width);
      png_bytep o = row;
      for (int x = 0; x < width; ++x, o += bytes) {
        // Shifts make this independent of byte order: 0x80FF4020 gives FF, 40, 20, then 80 when
        // alpha is kept.
        o[0] = png_byte(in[x] >> 16);
        o[1] = png_byte(in[x] >> 8);
        o[2] = png_byte(in[x]);
        if (alpha) o[3] = png_byte(in[x] >> 24);
      }
      png_write_row(png, row);
    }
    png_write_end(png, nullptr);
  }
  // Reached after success, a jump or a missing info struct alike; the stream stays the caller's to
  // close.
  png_destroy_write_struct(&png, info ? &info : nullptr);
}

} // namespace

std::string EncodePng(const std::uint32_t* pixels, int width, int height, std::string* error, PngChannels channels) {
  error->clear();
  if (width <= 0 || height <= 0 || !pixels) return *error = "no picture", std::string();
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&buffer, &size);
  if (!out) return *error = std::strerror(errno), std::string();
  // Four bytes a pixel is enough for either channel layout.
  std::vector<png_byte> row(std::size_t(width) * 4);
  PngWrite w;
  Write(w, out, pixels, width, height, channels, row.data());
  *error = w.error;
  // Closing flushes and brings buffer and size up to date, so they are read only afterwards; an
  // earlier libpng message wins over the close error.
  if (std::fclose(out) != 0 && error->empty()) *error = std::strerror(errno);
  std::string bytes = error->empty() ? std::string(buffer, size) : std::string();
  std::free(buffer);
  return bytes;
}

std::string WritePngFile(const std::string& path, const std::uint32_t* pixels, int width, int height,
                         PngChannels channels) {
  if (width <= 0 || height <= 0 || !pixels) return "no picture";
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return std::strerror(errno);
  std::vector<png_byte> row(std::size_t(width) * 4);
  PngWrite w;
  Write(w, out, pixels, width, height, channels, row.data());
  std::string error = w.error;
  if (std::fclose(out) != 0 && error.empty()) error = std::strerror(errno);
  return error;
}

} // namespace media
