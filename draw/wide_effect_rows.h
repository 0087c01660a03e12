// TintGray's and CrossFade's rows in 256-bit integer vectors, for x86
// machines with AVX2; elsewhere the portable rows of fused_effects.cpp run.
// Each gives exactly the pixels of its raster steps, top byte cleared.
// Internal to draw/.
#pragma once

#include <cstdint>

namespace DrawEffect::detail {

// Whether this machine runs the rows below.
bool WideRowsAvailable();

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

// Where source pixel s[i] is opaque (the same rule), each channel of d[i]
// becomes s + trunc((d - s) * level / 256), for level 0 to 256.
void CrossFadeRowWide(std::uint32_t* d, const std::uint32_t* s, int n, const std::uint32_t* mask, std::uint32_t key,
                      int level);

} // namespace DrawEffect::detail
