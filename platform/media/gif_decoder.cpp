#include "platform/media/gif_decoder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace media {
namespace {

// Reads that stop at the end of the data; ok turns false instead.
struct Input {
  std::string_view bytes;
  size_t at = 0;
  bool ok = true;

  unsigned U8() {
    if (at >= bytes.size()) {
      ok = false;
      return 0;
    }
    return static_cast<unsigned char>(bytes[at++]);
  }
  unsigned Le16() {
    const unsigned lo = U8();
    return lo | U8() << 8;
  }
  std::string_view Take(size_t n) {
    if (bytes.size() - at < n) {
      ok = false;
      at = bytes.size();
      return {};
    }
    const std::string_view s = bytes.substr(at, n);
    at += n;
    return s;
  }
};

using Palette = std::array<std::uint32_t, 256>;

// A colour table of 2^(size bits + 1) entries, as 0x00RRGGBB.
bool ReadTable(Input& in, unsigned flags, Palette* table, int* count) {
  *count = 2 << (flags & 7);
  for (int i = 0; i < *count; ++i) {
    const unsigned r = in.U8(), g = in.U8(), b = in.U8();
    (*table)[size_t(i)] = r << 16 | g << 8 | b;
  }
  return in.ok;
}

// The data sub-blocks that follow a block, appended to out (when given).
bool ReadSubBlocks(Input& in, std::string* out) {
  for (;;) {
    const unsigned n = in.U8();
    if (!in.ok) return false;
    if (n == 0) return true;
    const std::string_view block = in.Take(n);
    if (!in.ok) return false;
    if (out) out->append(block);
  }
}

// Variable-length LZW codes, least significant bit first.
class CodeReader {
public:
  explicit CodeReader(std::string_view data) : data_(data) {}
  // -1 when the data has run out.
  int Next(int bits) {
    while (count_ < bits) {
      if (at_ >= data_.size()) return -1;
      buffer_ |= std::uint32_t(static_cast<unsigned char>(data_[at_++])) << count_;
      count_ += 8;
    }
    const int code = int(buffer_ & ((1u << bits) - 1));
    buffer_ >>= bits;
    count_ -= bits;
    return code;
  }

private:
  std::string_view data_;
  size_t at_ = 0;
  std::uint32_t buffer_ = 0;
  int count_ = 0;
};

// Decodes up to `pixels` colour indexes. False only for a code that no
// table holds; data that stops early gives fewer indexes.
bool DecodeLzw(std::string_view data, int min_code_size, size_t pixels, std::vector<std::uint8_t>* out) {
  constexpr int kMaxCodes = 4096;
  const int clear = 1 << min_code_size, end = clear + 1;
  std::vector<std::uint16_t> prefix(kMaxCodes);
  std::vector<std::uint8_t> suffix(kMaxCodes), first(kMaxCodes);
  for (int i = 0; i < clear; ++i) suffix[size_t(i)] = first[size_t(i)] = std::uint8_t(i);
  std::vector<std::uint8_t> stack;
  stack.reserve(kMaxCodes);

  CodeReader codes(data);
  int code_size = min_code_size + 1, next = clear + 2, previous = -1;
  while (out->size() < pixels) {
    const int code = codes.Next(code_size);
    if (code < 0 || code == end) break;
    if (code == clear) {
      code_size = min_code_size + 1;
      next = clear + 2;
      previous = -1;
      continue;
    }
    if (previous < 0) {
      if (code > clear) return false;
      out->push_back(std::uint8_t(code));
      previous = code;
      continue;
    }
    if (code > next || (code == next && next >= kMaxCodes)) return false;
    if (next < kMaxCodes) {
      // The new entry: the previous string and the first index of this one
      // (of the previous one itself when this code is the entry being made).
      const std::uint8_t head = code == next ? first[size_t(previous)] : first[size_t(code)];
      prefix[size_t(next)] = std::uint16_t(previous);
      suffix[size_t(next)] = head;
      first[size_t(next)] = first[size_t(previous)];
      ++next;
      if (next == (1 << code_size) && code_size < 12) ++code_size;
    }
    stack.clear();
    int c = code;
    for (; c >= clear + 2; c = prefix[size_t(c)]) stack.push_back(suffix[size_t(c)]);
    stack.push_back(std::uint8_t(c)); // every chain ends at a root index
    for (auto it = stack.rbegin(); it != stack.rend() && out->size() < pixels; ++it) out->push_back(*it);
    previous = code;
  }
  return true;
}

// The row that the n-th decoded row of an interlaced frame belongs to.
int InterlacedRow(int n, int height) {
  const int passes[4][2] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}}; // first row, step
  for (const auto& [start, step] : passes) {
    const int rows = start < height ? (height - start + step - 1) / step : 0;
    if (n < rows) return start + n * step;
    n -= rows;
  }
  return height - 1;
}

SDL_Surface* Fail(const char* why) {
  SDL_SetError("%s", why);
  return nullptr;
}

} // namespace

SDL_Surface* DecodeGif(std::string_view bytes) {
  Input in{bytes};
  const std::string_view signature = in.Take(6);
  if (signature != "GIF87a" && signature != "GIF89a") return Fail("not a GIF");
  const int screen_width = int(in.Le16()), screen_height = int(in.Le16());
  const unsigned screen_flags = in.U8(), background = in.U8();
  in.U8(); // aspect ratio
  Palette global{}, local{};
  int global_count = 0;
  if ((screen_flags & 0x80) && !ReadTable(in, screen_flags, &global, &global_count))
    return Fail("the colour table is cut off");
  const std::uint32_t backdrop = background < unsigned(global_count) ? global[background] : 0;

  int transparent = -1;
  for (;;) {
    const unsigned block = in.U8();
    if (!in.ok || block == 0x3B) return Fail("the file holds no image");
    if (block == 0x21) {
      const unsigned label = in.U8();
      std::string body;
      if (!ReadSubBlocks(in, &body)) return Fail("an extension is cut off");
      if (label == 0xF9 && body.size() >= 4) // graphic control: which index is transparent
        transparent = (body[0] & 1) ? int(static_cast<unsigned char>(body[3])) : -1;
      continue;
    }
    if (block != 0x2C) return Fail("an unknown block follows the image");

    const int left = int(in.Le16()), top = int(in.Le16());
    const int width = int(in.Le16()), height = int(in.Le16());
    const unsigned flags = in.U8();
    const Palette* palette = &global;
    int colours = global_count;
    if (flags & 0x80) {
      if (!ReadTable(in, flags, &local, &colours)) return Fail("the colour table is cut off");
      palette = &local;
    }
    const int min_code_size = int(in.U8());
    std::string data;
    if (!in.ok || !ReadSubBlocks(in, &data)) return Fail("the image data is cut off");
    if (min_code_size < 2 || min_code_size > 8) return Fail("the image data has an impossible code size");

    std::vector<std::uint8_t> indexes;
    const size_t pixels = size_t(width) * size_t(height);
    indexes.reserve(pixels);
    if (!DecodeLzw(data, min_code_size, pixels, &indexes)) return Fail("the image data is damaged");

    const int canvas_width = std::max({screen_width, left + width, 1});
    const int canvas_height = std::max({screen_height, top + height, 1});
    if (std::int64_t(canvas_width) * canvas_height > (std::int64_t(1) << 26)) return Fail("the picture is too large");
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, canvas_width, canvas_height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    for (int y = 0; y < canvas_height; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch);
      std::fill(row, row + canvas_width, 0xFF000000u | backdrop);
    }
    for (size_t i = 0; i < indexes.size(); ++i) {
      const int n = int(i / size_t(width)), x = int(i % size_t(width));
      const int y = (flags & 0x40) ? InterlacedRow(n, height) : n;
      const int index = indexes[i];
      if (index == transparent || index >= colours) continue;
      auto* row =
          reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) + (top + y) * surface->pitch);
      row[left + x] = 0xFF000000u | (*palette)[size_t(index)];
    }
    return surface;
  }
}

} // namespace media
