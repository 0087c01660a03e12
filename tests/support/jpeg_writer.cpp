/*
 * Encodes pixels as JPEG bytes in memory through libjpeg. Both encoders give Compress a callback
 * that fills one scanline, so the order of libjpeg calls is kept in one place and they differ in
 * colour space, sample count and row conversion. The file writer stores the RGB encoder's bytes
 * unchanged.
 */
#include "tests/support/jpeg_writer.h"

#include <cstdio> // jpeglib.h needs FILE declared first
#include <jpeglib.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace test_support {

namespace {

// rows(y, row) fills one row of input_components samples.
template <typename FillRow>
std::string Compress(int width, int height, J_COLOR_SPACE space, int components, int quality, FillRow rows) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err); // the inputs are ours; an error here is a broken test
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // libjpeg allocates this buffer and may replace it as the output grows, so out and size are
  // final only after jpeg_finish_compress, and the memory is ours to free.
  jpeg_mem_dest(&cinfo, &out, &size);
  cinfo.image_width = JDIMENSION(width);
  cinfo.image_height = JDIMENSION(height);
  cinfo.input_components = components;
  cinfo.in_color_space = space;
  // The defaults depend on in_color_space, so that is set first; the quality comes after because
  // the defaults would overwrite it.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row(std::size_t(width) * std::size_t(components));
  for (int y = 0; y < height; ++y) {
    rows(y, row.data());
    JSAMPROW rows_at[] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows_at, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::string bytes(reinterpret_cast<const char*>(out), size);
  std::free(out);
  return bytes;
}

} // namespace

std::string JpegBytes(const std::uint32_t* pixels, int width, int height, int quality) {
  return Compress(width, height, JCS_RGB, 3, quality, [&](int y, JSAMPLE* row) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
      // The cast keeps the low 8 bits: 0x00FA8010 gives 0xFA, 0x80 and 0x10.
      row[3 * x] = JSAMPLE(p >> 16);
      row[3 * x + 1] = JSAMPLE(p >> 8);
      row[3 * x + 2] = JSAMPLE(p);
    }
  });
}

std::string AdobeCmykJpegBytes(const unsigned char* cmyk, int width, int height) {
  // With CMYK input libjpeg stores the samples as they are and writes the
  // Adobe marker.
  return Compress(width, height, JCS_CMYK, 4, 100, [&](int y, JSAMPLE* row) {
    std::memcpy(row, cmyk + std::size_t(y) * std::size_t(width) * 4, std::size_t(width) * 4);
  });
}

bool WriteJpegFile(const std::string& path, const std::uint32_t* pixels, int width, int height, int quality) {
  std::ofstream file(path, std::ios::binary);
  file << JpegBytes(pixels, width, height, quality);
  return bool(file);
}

} // namespace test_support
