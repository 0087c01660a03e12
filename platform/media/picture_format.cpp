/*
 * Tells the format from the first bytes, then reads that format's headers at their known offsets
 * to find the largest extent they claim. SniffPicture picks one Sniff function, which passes each
 * size to the shared Sizer; that merges it into the PictureHeader or records why it is refused.
 * The first problem stands and ends the walk. PNG, JPEG and GIF data must also contain their end
 * marker, while a BMP has only its sides read.
 */
#include "platform/media/picture_format.h"

#include <cstdint>
#include <cstdlib>

#include "platform/media/byte_reader.h"

namespace media {
namespace {

using Reader = ByteReader;

// A signed 32-bit side as a magnitude (a negative BMP height means top-down).
long long Side(std::uint32_t raw) { return std::llabs(static_cast<long long>(static_cast<std::int32_t>(raw))); }

struct Sizer {
  PictureHeader& header;
  int max_side;
  // Records one extent; false (with the problem set) when it is refused.
  bool Take(long long width, long long height) {
    if (width <= 0 || height <= 0) return Fail("the header claims no pixels");
    if (width > max_side || height > max_side) {
      // Cut to 2^30 so that a refused side still fits an int; the message below keeps the claimed
      // number.
      header.width = int(std::min<long long>(width, 1 << 30));
      header.height = int(std::min<long long>(height, 1 << 30));
      return Fail("the header claims " + std::to_string(width) + " x " + std::to_string(height) +
                  " pixels, more than " + std::to_string(max_side) + " x " + std::to_string(max_side));
    }
    // Each side grows on its own over several calls: 100 x 40 and then 30 x 90 gives 100 x 90.
    header.width = int(std::max<long long>(header.width, width));
    header.height = int(std::max<long long>(header.height, height));
    return true;
  }
  bool Fail(std::string why) {
    if (header.problem.empty()) header.problem = std::move(why);
    return false;
  }
  void Truncated() { Fail("the file is truncated"); }
};

void SniffBmp(const Reader& r, Sizer& s) {
  std::uint32_t dib = 0, w = 0, h = 0;
  if (!r.Le32(14, &dib)) return s.Truncated();
  if (dib == 12) { // the old core header: 16-bit sides
    if (!r.Le16(18, &w) || !r.Le16(20, &h)) return s.Truncated();
    s.Take(w, h);
    return;
  }
  // These sides are signed 32-bit values: a height stored as 0xFFFFFF00 is -256 and counts as 256
  // rows.
  if (!r.Le32(18, &w) || !r.Le32(22, &h)) return s.Truncated();
  s.Take(Side(w), Side(h));
}

// Every chunk lies whole inside the file, up to IEND. The decoder's reader
// does not stop at the end of the data: a chunk that claims more bytes than
// are left makes it read nothing forever.
bool PngChunksFit(std::string_view png) {
  const Reader r{png};
  size_t at = kPngSignature.size();
  for (;;) {
    std::uint32_t length = 0;
    if (!r.Be32(at, &length)) return false;
    // A chunk is a length, a type, the data and a CRC, so 12 bytes more than its data. An IHDR of
    // 13 bytes starts at 8, and the next chunk at 8 + 13 + 12 = 33.
    if (length > png.size() || png.size() - at < size_t(length) + 12) return false;
    if (Slice(png, at + 4, 4) == "IEND") return true;
    at += size_t(length) + 12;
  }
}

void SniffPng(const Reader& r, Sizer& s) {
  std::uint32_t w = 0, h = 0;
  // The 8-byte signature and the chunk's 4-byte length come first, which puts the type at 12, the
  // width at 16 and the height at 20.
  if (Slice(r.bytes, 12, 4) != "IHDR") return void(s.Fail("the first chunk is no IHDR"));
  if (!r.Be32(16, &w) || !r.Be32(20, &h)) return s.Truncated();
  if (!s.Take(w, h)) return;
  if (!PngChunksFit(r.bytes)) s.Truncated();
}

void SniffJpeg(const Reader& r, Sizer& s) {
  size_t at = 2;
  bool sized = false;
  for (;;) {
    std::uint32_t b = 0;
    if (!r.U8(at, &b)) return s.Truncated();
    if (b != 0xFF) return void(s.Fail("a marker is missing"));
    std::uint32_t marker = 0xFF;
    while (marker == 0xFF) { // fill bytes
      if (!r.U8(++at, &marker)) return s.Truncated();
    }
    ++at;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue; // no length
    if (marker == 0xD9) return void(s.Fail("the image ends before its data"));
    std::uint32_t length = 0;
    // The length counts its own two bytes, so less than 2 cannot be right, and adding it to at
    // lands on the next marker.
    if (!r.Be16(at, &length)) return s.Truncated();
    if (length < 2) return void(s.Fail("a segment length is wrong"));
    // C0 to CF are frame headers except C4 (Huffman tables), C8 (reserved) and CC (arithmetic
    // coding conditioning). The height comes before the width, after the length and a precision
    // byte.
    const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (sof) {
      std::uint32_t h = 0, w = 0;
      if (!r.Be16(at + 3, &h) || !r.Be16(at + 5, &w)) return s.Truncated();
      if (!s.Take(w, h)) return;
      sized = true;
    }
    // Scan data is not divided into segments with lengths, so the walk stops here. Searching from
    // this point on keeps the end marker of a thumbnail inside an earlier segment from counting.
    if (marker == 0xDA) {
      if (!sized) return void(s.Fail("the image data comes before the frame header"));
      // The decoder fills a cut-off image with grey instead of failing, so
      // the end marker must be there.
      if (r.bytes.find("\xFF\xD9", at) == std::string_view::npos) s.Truncated();
      return;
    }
    at += length;
  }
}

// Skips a run of data sub-blocks; false when the file ends inside it.
bool SkipSubBlocks(const Reader& r, size_t* at) {
  // Each block is a size byte and that many bytes of data. A size of 0 ends the run and is stepped
  // over too: 02 aa bb 00 moves at by 4.
  for (;;) {
    std::uint32_t size = 0;
    if (!r.U8(*at, &size)) return false;
    *at += 1 + size;
    if (size == 0) return true;
  }
}

void SniffGif(const Reader& r, Sizer& s) {
  std::uint32_t w = 0, h = 0, flags = 0;
  if (!r.Le16(6, &w) || !r.Le16(8, &h) || !r.U8(10, &flags)) return s.Truncated();
  if (!s.Take(w, h)) return;
  size_t at = 13;
  // The colour table has 2^(n+1) entries of 3 bytes, n being the low three bits of the flags: n =
  // 7 gives 3 << 8 = 768 bytes.
  if (flags & 0x80) at += 3u << ((flags & 7) + 1);
  bool frame = false;
  for (;;) {
    std::uint32_t block = 0;
    if (!r.U8(at, &block)) return s.Truncated();
    if (block == 0x3B) break; // trailer
    if (block == 0x21) {
      at += 2;
      if (!SkipSubBlocks(r, &at)) return s.Truncated();
    } else if (block == 0x2C) {
      std::uint32_t x = 0, y = 0, fw = 0, fh = 0, local = 0;
      if (!r.Le16(at + 1, &x) || !r.Le16(at + 3, &y) || !r.Le16(at + 5, &fw) || !r.Le16(at + 7, &fh) ||
          !r.U8(at + 9, &local))
        return s.Truncated();
      // A frame may reach past the logical screen, so its far edge is what counts: x = 90 with a
      // width of 20 needs 110. The floor of 1 keeps an empty frame at the origin from being
      // refused.
      if (!s.Take(std::max<long long>(1, x + fw), std::max<long long>(1, y + fh))) return;
      at += 10;
      if (local & 0x80) at += 3u << ((local & 7) + 1);
      at += 1; // LZW code size
      if (!SkipSubBlocks(r, &at)) return s.Truncated();
      frame = true;
    } else {
      return void(s.Fail("an unknown block follows the image"));
    }
  }
  if (!frame) s.Fail("the file holds no image");
}

void SniffIco(const Reader& r, Sizer& s) {
  std::uint32_t count = 0;
  if (!r.Le16(4, &count)) return s.Truncated();
  if (count == 0) return void(s.Fail("the icon holds no image"));
  for (std::uint32_t i = 0; i < count; ++i) {
    const size_t entry = 6 + 16 * size_t(i);
    std::uint32_t w = 0, h = 0, size = 0, offset = 0;
    if (!r.U8(entry, &w) || !r.U8(entry + 1, &h) || !r.Le32(entry + 8, &size) || !r.Le32(entry + 12, &offset))
      return s.Truncated();
    if (size_t(offset) + size_t(size) > r.bytes.size() || size < 16) return s.Truncated();
    // A side byte of 0 stands for 256. The image's own header is sized as well below, since it may
    // claim more than its directory entry.
    if (!s.Take(w ? w : 256, h ? h : 256)) return;
    if (Slice(r.bytes, offset, 8) == kPngSignature) {
      std::uint32_t pw = 0, ph = 0;
      if (!r.Be32(offset + 16, &pw) || !r.Be32(offset + 20, &ph)) return s.Truncated();
      if (!s.Take(pw, ph)) return;
      // Only this entry's bytes are walked, so the IEND of a later image cannot complete a cut-off
      // one.
      if (!PngChunksFit(r.bytes.substr(offset, size))) return s.Truncated();
    } else {
      std::uint32_t bw = 0, bh = 0;
      if (!r.Le32(offset + 4, &bw) || !r.Le32(offset + 8, &bh)) return s.Truncated();
      if (!s.Take(Side(bw), std::max<long long>(1, Side(bh) / 2))) return; // colour and mask stacked
    }
  }
}

} // namespace

PictureHeader SniffPicture(std::string_view bytes, int max_side) {
  PictureHeader header;
  Sizer sizer{header, max_side};
  const Reader reader{bytes};
  if (bytes.empty()) {
    header.problem = "the file is empty";
  } else if (bytes.substr(0, 2) == "BM") {
    // The format is set before the check, so a refused file still tells what it is.
    header.format = PictureFormat::Bmp;
    SniffBmp(reader, sizer);
  } else if (bytes.substr(0, 8) == kPngSignature) {
    header.format = PictureFormat::Png;
    SniffPng(reader, sizer);
  } else if (bytes.substr(0, 3) == "\xFF\xD8\xFF") {
    header.format = PictureFormat::Jpeg;
    SniffJpeg(reader, sizer);
  } else if (bytes.substr(0, 6) == "GIF87a" || bytes.substr(0, 6) == "GIF89a") {
    header.format = PictureFormat::Gif;
    SniffGif(reader, sizer);
  } else if (bytes.substr(0, 4) == std::string_view("\0\0\1\0", 4)) {
    header.format = PictureFormat::Ico;
    SniffIco(reader, sizer);
  } else {
    header.problem = "the content is no BMP, PNG, JPEG, GIF or ICO picture";
  }
  return header;
}

const char* FormatName(PictureFormat format) {
  switch (format) {
  case PictureFormat::Bmp: return "BMP";
  case PictureFormat::Png: return "PNG";
  case PictureFormat::Jpeg: return "JPEG";
  case PictureFormat::Gif: return "GIF";
  case PictureFormat::Ico: return "ICO";
  case PictureFormat::Unknown: break;
  }
  return "unknown";
}

} // namespace media
