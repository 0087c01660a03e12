// Small BMP and ICO files built byte by byte, so that each test says what
// its file holds: rows are given top-down, pixels as palette indices (1, 4
// and 8 bits) or 0xAARRGGBB words (16 bits: the raw 5-5-5 word).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace media::dib {

using Rows = std::vector<std::vector<std::uint32_t>>;

inline void Le(std::string& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += char((v >> (8 * i)) & 0xFF);
}

inline void Pad(std::string& row) { row.append((4 - row.size() % 4) % 4, '\0'); }

// The pixel rows bottom-up, each padded to 4 bytes.
inline std::string PixelRows(const Rows& rows, int bits) {
  std::string out;
  for (auto r = rows.rbegin(); r != rows.rend(); ++r) {
    std::string row;
    unsigned acc = 0;
    int filled = 0;
    for (std::uint32_t p : *r) {
      if (bits >= 16) {
        Le(row, p, bits / 8);
        continue;
      }
      acc = acc << bits | p;
      if ((filled += bits) == 8) row += char(acc), acc = 0, filled = 0;
    }
    if (filled) row += char(acc << (8 - filled));
    Pad(row);
    out += row;
  }
  return out;
}

// 1 = transparent, bottom-up rows padded to 4 bytes.
inline std::string MaskRows(const Rows& mask) {
  std::string out;
  for (auto r = mask.rbegin(); r != mask.rend(); ++r) {
    std::string row((r->size() + 7) / 8, '\0');
    for (std::size_t x = 0; x < r->size(); ++x)
      if ((*r)[x]) row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
    Pad(row);
    out += row;
  }
  return out;
}

struct Info {
  Info(int w, int h, int b, std::uint32_t c = 0, std::vector<std::uint32_t> p = {}, std::uint32_t used = 0)
      : width(w), height(h), bits(b), compression(c), palette(std::move(p)), colours_used(used) {}
  int width = 0;
  int height = 0; // as written in the header
  int bits = 32;
  std::uint32_t compression = 0;
  std::vector<std::uint32_t> palette; // 0xRRGGBB with the fourth byte on top
  std::uint32_t colours_used = 0;
  std::uint32_t size = 40;
};

inline std::string InfoHeader(const Info& i) {
  std::string out;
  Le(out, i.size, 4);
  Le(out, std::uint32_t(i.width), 4);
  Le(out, std::uint32_t(i.height), 4);
  Le(out, 1, 2);
  Le(out, std::uint32_t(i.bits), 2);
  Le(out, i.compression, 4);
  for (int k = 0; k < 3; ++k) Le(out, 0, 4); // image size, resolution
  Le(out, i.colours_used, 4);
  Le(out, 0, 4);
  for (std::uint32_t c : i.palette) Le(out, c, 4);
  return out;
}

// A BMP file: file header, info header, palette, then data as given.
inline std::string Bmp(const Info& info, const std::string& data) {
  const std::string dib = InfoHeader(info);
  std::string out = "BM";
  Le(out, std::uint32_t(14 + dib.size() + data.size()), 4);
  Le(out, 0, 4);
  Le(out, std::uint32_t(14 + dib.size()), 4);
  return out + dib + data;
}

// An icon image: its rows and mask under a header of twice their height.
inline std::string IconImage(Info info, const Rows& rows, const Rows& mask) {
  info.width = int(rows.front().size());
  info.height = 2 * int(rows.size());
  return InfoHeader(info) + PixelRows(rows, info.bits) + MaskRows(mask);
}

struct Entry {
  int colours = 0; // the directory's colour count, 0 meaning 256
  std::string image;
};

inline std::string Ico(const std::vector<Entry>& entries) {
  std::string head, body;
  Le(head, 0, 2);
  Le(head, 1, 2);
  Le(head, std::uint32_t(entries.size()), 2);
  for (const Entry& e : entries) {
    head += std::string{16, 16, char(e.colours), 0};
    Le(head, 1, 2);
    Le(head, 32, 2);
    Le(head, std::uint32_t(e.image.size()), 4);
    Le(head, std::uint32_t(6 + 16 * entries.size() + body.size()), 4);
    body += e.image;
  }
  return head + body;
}

} // namespace media::dib
