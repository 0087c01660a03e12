// GIF through giflib, read record by record: only the first frame is
// decoded, so a file of many frames costs no more than its first.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/media/decoders.h"

namespace media {
namespace {

// The read position over the file's bytes. at never passes bytes.size(), which keeps the
// subtraction in ReadBytes from wrapping.
struct Source {
  std::string_view bytes;
  std::size_t at = 0;
};

// The callback giflib pulls its input through. Near the end it returns fewer bytes than asked for,
// which giflib takes as a read error.
int ReadBytes(GifFileType* gif, GifByteType* out, int count) {
  auto* source = static_cast<Source*>(gif->UserData);
  const std::size_t n = std::min<std::size_t>(std::size_t(std::max(count, 0)), source->bytes.size() - source->at);
  std::memcpy(out, source->bytes.data() + source->at, n);
  source->at += n;
  return int(n);
}

struct CloseGif {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};

std::uint32_t Rgb(const GifColorType& c) { return std::uint32_t(c.Red) << 16 | std::uint32_t(c.Green) << 8 | c.Blue; }

// The row that the n-th decoded row of an interlaced frame belongs to.
int InterlacedRow(int n, int height) {
  // With height 10 the passes hold 2, 1, 2 and 5 rows: 0 8, 4, 2 6, 1 3 5 7 9. For n = 3 the first
  // two passes use up 3, leaving 0, so the answer is row 2.
  const int passes[4][2] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}}; // first row, step
  for (const auto& [start, step] : passes) {
    const int rows = start < height ? (height - start + step - 1) / step : 0;
    if (n < rows) return start + n * step;
    n -= rows;
  }
  return height - 1;
}

DecodedBitmap Fail(std::string why, int error = 0) {
  DecodedBitmap out;
  out.why = std::move(why);
  if (error) {
    const char* said = GifErrorString(error);
    if (said) out.why += std::string(" (") + said + ")";
  }
  return out;
}

} // namespace

DecodedBitmap DecodeGif(std::string_view bytes, std::int64_t max_pixels) {
  // giflib looks at "GIF" alone; the version is ours to check.
  if (bytes.substr(0, 6) != "GIF87a" && bytes.substr(0, 6) != "GIF89a") return Fail("not a GIF");
  // Declared before gif so that it outlives it: giflib keeps a pointer to it.
  Source source{bytes};
  int error = 0;
  std::unique_ptr<GifFileType, CloseGif> gif(DGifOpen(&source, ReadBytes, &error));
  if (!gif) return Fail("giflib cannot read the header", error);
  const ColorMapObject* global = gif->SColorMap;
  // The background index comes from the file, so it is checked against the table; without a usable
  // entry the backdrop is black.
  const std::uint32_t backdrop = global && gif->SBackGroundColor < global->ColorCount && global->Colors
                                     ? Rgb(global->Colors[gif->SBackGroundColor])
                                     : 0;
  // -1 matches no palette index. A later graphics control block before the image replaces an
  // earlier one's choice.
  int transparent = -1;
  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) return Fail("the file is damaged", gif->Error);
    if (record == TERMINATE_RECORD_TYPE) return Fail("the file holds no image");
    if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) return Fail("an extension is damaged", gif->Error);
      bool first = true;
      // Each sub-block starts with its length, and the transparent index is byte 4, hence the test
      // for at least 4. The chain must be read to its null end before the next record can be asked
      // for.
      while (block) {
        if (first && code == GRAPHICS_EXT_FUNC_CODE && block[0] >= 4) // which index is transparent
          transparent = (block[1] & 1) ? int(block[4]) : -1;
        first = false;
        if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) return Fail("an extension is damaged", gif->Error);
      }
      continue;
    }
    if (record != IMAGE_DESC_RECORD_TYPE) return Fail("an unknown block follows the image");
    if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return Fail("the image header is damaged", gif->Error);
    const GifImageDesc& frame = gif->Image;
    // The frame's own palette takes precedence over the global one.
    const ColorMapObject* palette = frame.ColorMap ? frame.ColorMap : global;
    const int colours = palette && palette->Colors ? palette->ColorCount : 0;
    // The canvas grows to hold a frame that overhangs the screen: a screen 10 wide with a frame 5
    // wide at left 8 gives 13. The row writes below rely on this to stay inside the bitmap.
    const int width = std::max({gif->SWidth, frame.Left + frame.Width, 1});
    const int height = std::max({gif->SHeight, frame.Top + frame.Height, 1});
    if (std::int64_t(width) * height > max_pixels) return Fail("the picture is larger than allowed");
    DecodedBitmap out;
    out.bitmap = NewColourBitmap(width, height);
    if (!out.bitmap) return Fail("the raster layer refused a bitmap of its size");
    out.width = width;
    out.height = height;
    // Painted first, so pixels skipped later already show the backdrop.
    for (int y = 0; y < height; ++y) std::fill_n(ColourRow(out.bitmap, y), width, backdrop);
    std::vector<GifPixelType> line(std::size_t(std::max(frame.Width, 1)));
    for (int n = 0; frame.Width > 0 && n < frame.Height; ++n) {
      if (DGifGetLine(gif.get(), line.data(), frame.Width) == GIF_ERROR) {
        // The bitmap is a plain handle that no destructor releases, so this exit must do it.
        gdi::DeleteObject(out.bitmap);
        return Fail("the image data is damaged", gif->Error);
      }
      const int y = frame.Interlace ? InterlacedRow(n, frame.Height) : n;
      std::uint32_t* row = ColourRow(out.bitmap, frame.Top + y) + frame.Left;
      for (int x = 0; x < frame.Width; ++x) {
        const int index = line[std::size_t(x)];
        // An index beyond the palette is skipped like a transparent one. With no palette colours
        // is 0, so the null pointer is never followed.
        if (index != transparent && index < colours) row[x] = Rgb(palette->Colors[index]);
      }
    }
    return out;
  }
}

} // namespace media
