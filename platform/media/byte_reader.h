// Bounds-checked little and big endian reads from a file's bytes, for the
// header sniffer and the ICO reader: a read past the end is false, never a
// read outside the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace media {

enum class Endian { Little, Big };

struct ByteReader {
  std::string_view bytes;
  bool Uint(std::size_t at, int size, Endian endian, std::uint32_t* v) const {
    if (at > bytes.size() || bytes.size() - at < std::size_t(size)) return false;
    *v = 0;
    for (int i = 0; i < size; ++i) {
      const std::uint32_t b =
          static_cast<unsigned char>(bytes[at + std::size_t(endian == Endian::Big ? i : size - 1 - i)]);
      *v = (*v << 8) | b;
    }
    return true;
  }
  bool U8(std::size_t at, std::uint32_t* v) const { return Uint(at, 1, Endian::Little, v); }
  bool Le16(std::size_t at, std::uint32_t* v) const { return Uint(at, 2, Endian::Little, v); }
  bool Le32(std::size_t at, std::uint32_t* v) const { return Uint(at, 4, Endian::Little, v); }
  bool Be16(std::size_t at, std::uint32_t* v) const { return Uint(at, 2, Endian::Big, v); }
  bool Be32(std::size_t at, std::uint32_t* v) const { return Uint(at, 4, Endian::Big, v); }
};

// bytes[at, at + n), shorter or empty where the bytes end.
inline std::string_view Slice(std::string_view bytes, std::size_t at, std::size_t n) {
  return at > bytes.size() ? std::string_view() : bytes.substr(at, n);
}

inline constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);

} // namespace media
