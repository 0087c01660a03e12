// TintGray's and CrossFade's rows in 256-bit integer vectors, for x86
// machines with AVX2, and in 512-bit ones where AVX-512 is there too
// (tint_rows_avx512.cpp, fade_rows_avx512.cpp); elsewhere the portable rows of
// fused_effects.cpp run. Each gives exactly the pixels of its raster steps,
// top byte cleared. Internal to draw/.
#pragma once

#include <cstdint>

namespace DrawEffect::detail {

// Whether this machine runs the rows below, and TintGrayRows512.
bool WideRowsAvailable();
bool Rows512Available();

// A pixel is transparent where mask[i] is all ones or, with no mask, where
// its colour is `key`; those keep their colour. The others get their grey
// level v scaled by each channel of `effect` (0x00RRGGBB). The factors are
// worked out once a call.
class TintGrayRowsWide {
public:
  TintGrayRowsWide(std::uint32_t effect, std::uint32_t key);
  void Row(std::uint32_t* d, int n, const std::uint32_t* mask) const;

private:
  alignas(32) unsigned char constants_[32 * 16];
};

// The same, sixteen pixels a step.
class TintGrayRows512 {
public:
  TintGrayRows512(std::uint32_t effect, std::uint32_t key);
  void Row(std::uint32_t* d, int n, const std::uint32_t* mask) const;

private:
  alignas(64) unsigned char constants_[64 * 13];
};

// Bytes of a 16-byte shuffle that spread grey levels (byte 0 of each 32-bit
// lane) over the 16-bit channel lanes of pixels `first` and `first` + 1 of
// each 128-bit lane, and the factors that scale them by channel e[0], e[1],
// e[2] (blue, green, red) of the effect colour: the high half of each
// product is e * v div 255.
void SpreadGrey(int first, const int e[3], std::uint8_t pick[16], std::uint16_t scale[8]);

// Where source pixel s[i] is opaque (the same rule), each channel of d[i]
// becomes s + trunc((d - s) * level / 256), for level 0 to 256.
void CrossFadeRowWide(std::uint32_t* d, const std::uint32_t* s, int n, const std::uint32_t* mask, std::uint32_t key,
                      int level);
// The same sixteen pixels a step, where Rows512Available() (fade_rows_avx512.cpp).
void CrossFadeRow512(std::uint32_t* d, const std::uint32_t* s, int n, const std::uint32_t* mask, std::uint32_t key,
                     int level);

} // namespace DrawEffect::detail
