// ICO: a directory of images, of which the one with the most colours is
// taken (the first of equals; a count of 0 means 256). A PNG image goes to
// libpng; a bitmap image (1, 4, 8, 24 or 32 bits, uncompressed) is read here:
// its colour rows bottom-up, then its 1-bit AND mask. Where the mask is 0 the
// pixel is opaque; where it is 1 it keeps the alpha of its colour (its own
// for 32 bits, the palette entry's fourth byte, 0 for 24 bits). Every offset
// and length comes from the file and is checked against its end.
#include <array>
#include <cstring>

#include "platform/media/byte_reader.h"
#include "platform/media/decoders.h"
#include "platform/media/picture.h"

namespace media {
namespace {

constexpr std::uint32_t kBitmapInfoSize = 40;

struct Entry {
  std::size_t offset = 0;
  std::size_t size = 0;
};

// The entry to show, or why none.
bool ChooseEntry(const ByteReader& r, Entry* chosen, std::string* why) {
  std::uint32_t count = 0;
  if (!r.Le16(4, &count) || count == 0) return *why = "the icon holds no image", false;
  std::uint32_t most = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t at = 6 + 16 * std::size_t(i);
    std::uint32_t colours = 0, size = 0, offset = 0;
    if (!r.U8(at + 2, &colours) || !r.Le32(at + 8, &size) || !r.Le32(at + 12, &offset))
      return *why = "the directory is truncated", false;
    if (colours == 0) colours = 256;
    if (colours > most) {
      most = colours;
      *chosen = Entry{offset, size};
    }
  }
  if (chosen->offset >= r.bytes.size()) return *why = "the image lies past the end of the file", false;
  return true;
}

// One pixel of a bitmap row as 0xAARRGGBB, alpha as the file has it.
std::uint32_t ColourAt(const unsigned char* row, int x, int bits, const std::array<std::uint32_t, 256>& palette) {
  switch (bits) {
  case 32: {
    std::uint32_t v;
    std::memcpy(&v, row + 4 * x, 4);
    return v;
  }
  case 24: {
    const unsigned char* p = row + 3 * x;
    return std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
  }
  default: { // 1, 4 or 8 bits an index, the leftmost pixel in the high bits
    const int per_byte = 8 / bits;
    const int shift = 8 - bits * (x % per_byte + 1);
    return palette[(row[x / per_byte] >> shift) & ((1u << bits) - 1)];
  }
  }
}

DecodedBitmap DecodeBitmapImage(std::string_view image, std::int64_t max_pixels) {
  DecodedBitmap out;
  const ByteReader r{image};
  std::uint32_t info_size = 0, raw_width = 0, raw_height = 0, bits = 0, compression = 0, used = 0;
  if (!r.Le32(0, &info_size) || !r.Le32(4, &raw_width) || !r.Le32(8, &raw_height) || !r.Le16(14, &bits) ||
      !r.Le32(16, &compression) || !r.Le32(32, &used))
    return out.why = "the bitmap header is truncated", out;
  if (info_size != kBitmapInfoSize) return out.why = "an unsupported bitmap header", out;
  if (compression != 0) return out.why = "a compressed bitmap", out;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
    return out.why = "an unsupported number of bits a pixel (" + std::to_string(bits) + ")", out;
  // The height counts the colour rows and the mask's.
  const std::int64_t width = std::int32_t(raw_width), height = std::int32_t(raw_height) / 2;
  if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide)
    return out.why = "the bitmap has an unusable size", out;
  if (width * height > max_pixels) return out.why = "the picture is larger than allowed", out;

  std::array<std::uint32_t, 256> palette{};
  std::size_t at = kBitmapInfoSize;
  if (bits <= 8) {
    const std::uint32_t entries = used ? used : 1u << bits;
    if (entries > palette.size()) return out.why = "the palette has too many colours", out;
    for (std::uint32_t i = 0; i < entries; ++i, at += 4)
      if (!r.Le32(at, &palette[i])) return out.why = "the palette is truncated", out;
  }
  const std::size_t stride = std::size_t((width * bits + 31) / 32 * 4),
                    mask_stride = std::size_t((width + 31) / 32 * 4);
  const std::size_t rows = std::size_t(height);
  if (image.size() - at < rows * (stride + mask_stride)) return out.why = "the file is truncated", out;
  const auto* colour = reinterpret_cast<const unsigned char*>(image.data() + at);
  const unsigned char* mask = colour + rows * stride;

  out.bitmap = NewColourBitmap(int(width), int(height));
  if (!out.bitmap) return out.why = "the raster layer refused a bitmap of its size", out;
  for (std::size_t i = 0; i < rows; ++i) { // bottom-up
    std::uint32_t* row = ColourRow(out.bitmap, int(rows - 1 - i));
    const unsigned char* c = colour + i * stride;
    const unsigned char* m = mask + i * mask_stride;
    for (int x = 0; x < int(width); ++x) {
      row[x] = ColourAt(c, x, int(bits), palette);
      if (!((m[x / 8] >> (7 - x % 8)) & 1)) row[x] |= 0xFF000000;
    }
  }
  out.width = int(width);
  out.height = int(height);
  return out;
}

} // namespace

DecodedBitmap DecodeIco(std::string_view bytes, std::int64_t max_pixels) {
  const ByteReader r{bytes};
  Entry entry;
  DecodedBitmap out;
  if (!ChooseEntry(r, &entry, &out.why)) return out;
  // An entry's size is only what its writer counted; its bytes run to the
  // end of the file.
  const std::string_view image = bytes.substr(entry.offset);
  if (image.substr(0, kPngSignature.size()) == kPngSignature)
    return DecodePng(image.substr(0, entry.size), max_pixels, PngAlpha::Keep);
  return DecodeBitmapImage(image, max_pixels);
}

} // namespace media
