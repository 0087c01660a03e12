// JPEG through libjpeg: the bytes read from memory, the size checked after
// the header and before any pixel is made, and an error manager that turns
// libjpeg's fatal errors, and the warning that the data ends early, into our
// reason instead of exiting or printing.
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/media/decoders.h"
#include "platform/media/picture.h"

// After our headers: jmorecfg.h defines TRUE and FALSE as macros, and
// jpeglib.h needs FILE declared first.
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

namespace media {
namespace {

// Progressive files may hold any number of scans, each a pass over the
// whole picture; real ones have a dozen.
constexpr int kMaxScans = 500;

struct ErrorManager {
  jpeg_error_mgr base; // first, so that libjpeg's pointer to it is one to us
  std::jmp_buf jump;
  char why[JMSG_LENGTH_MAX] = {};
};

[[noreturn]] void Fail(j_common_ptr cinfo, const char* why) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  std::snprintf(err->why, sizeof err->why, "%s", why);
  std::longjmp(err->jump, 1);
}

[[noreturn]] void OnError(j_common_ptr cinfo) {
  char message[JMSG_LENGTH_MAX];
  cinfo->err->format_message(cinfo, message);
  Fail(cinfo, message);
}

// A cut-off file is otherwise filled with grey and taken as whole; other
// warnings (stray bytes, odd markers) leave a picture worth showing.
void OnMessage(j_common_ptr cinfo, int level) {
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) Fail(cinfo, "the file is truncated");
}

void Quiet(j_common_ptr) {}

void OnProgress(j_common_ptr cinfo) {
  const auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (cinfo->is_decompressor && d->input_scan_number > kMaxScans) Fail(cinfo, "too many scans");
}

// Four-colour files, as Adobe's tools write them (inverted) or plain.
void CmykToRgb(const JSAMPLE* cmyk, int width, bool inverted, std::uint32_t* out) {
  for (int x = 0; x < width; ++x, cmyk += 4) {
    auto ink = [&](int i) { return unsigned(inverted ? cmyk[i] : 255 - cmyk[i]); };
    const unsigned k = ink(3);
    out[x] = ((ink(0) * k + 127) / 255) << 16 | ((ink(1) * k + 127) / 255) << 8 | ((ink(2) * k + 127) / 255);
  }
}

// Nothing a long jump may cross has a destructor: the bitmap is released by
// the caller when the decode fails, libjpeg's memory by jpeg_destroy.
bool Decode(jpeg_decompress_struct& cinfo, ErrorManager& err, std::string_view bytes, std::int64_t max_pixels,
            DecodedBitmap* out, gdi::HBITMAP volatile* bitmap) {
  jpeg_progress_mgr progress{};
  progress.progress_monitor = OnProgress;
  cinfo.err = jpeg_std_error(&err.base);
  err.base.error_exit = OnError;
  err.base.emit_message = OnMessage;
  err.base.output_message = Quiet;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  cinfo.progress = &progress;
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  const JDIMENSION width = cinfo.image_width, height = cinfo.image_height;
  if (width > JDIMENSION(kMaxPictureSide) || height > JDIMENSION(kMaxPictureSide) ||
      std::int64_t(width) * std::int64_t(height) > max_pixels)
    Fail(reinterpret_cast<j_common_ptr>(&cinfo), "the picture is larger than allowed");
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX; // BGRX: 0xXXRRGGBB words in memory order
  jpeg_start_decompress(&cinfo);
  if (cinfo.output_width != width || cinfo.output_height != height || cinfo.output_components != 4)
    Fail(reinterpret_cast<j_common_ptr>(&cinfo), "an unexpected pixel layout");
  *bitmap = NewColourBitmap(int(width), int(height));
  if (!*bitmap) Fail(reinterpret_cast<j_common_ptr>(&cinfo), "the raster layer refused a bitmap of its size");
  JSAMPARRAY cmyk_row =
      cmyk ? (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, width * 4, 1) : nullptr;
  while (cinfo.output_scanline < height) {
    std::uint32_t* row = ColourRow(*bitmap, int(cinfo.output_scanline));
    JSAMPROW target = cmyk ? cmyk_row[0] : reinterpret_cast<JSAMPROW>(row);
    if (jpeg_read_scanlines(&cinfo, &target, 1) != 1) Fail(reinterpret_cast<j_common_ptr>(&cinfo), "no scan line");
    if (cmyk) CmykToRgb(cmyk_row[0], int(width), cinfo.saw_Adobe_marker, row);
    else
      for (JDIMENSION x = 0; x < width; ++x) row[x] &= 0x00FFFFFF;
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  out->width = int(width);
  out->height = int(height);
  return true;
}

} // namespace

DecodedBitmap DecodeJpeg(std::string_view bytes, std::int64_t max_pixels) {
  DecodedBitmap out;
  jpeg_decompress_struct cinfo{};
  ErrorManager err;
  gdi::HBITMAP volatile bitmap = nullptr;
  const bool decoded = Decode(cinfo, err, bytes, max_pixels, &out, &bitmap);
  return FinishDecode(decoded, bitmap, out, err.why[0] ? err.why : "libjpeg cannot start");
}

} // namespace media
