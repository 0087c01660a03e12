// TintGray's row: each opaque pixel gets its grey level v, the double sum
// b * 0.2 + g * 0.5 + r * 0.3 rounded halves to even, scaled by each
// channel of the effect colour (e * v div 255); transparent ones (mask[i]
// all ones or, with no mask, the colour `key`) keep their colour. Top bytes
// come out clear.
#pragma once

#include <cstdint>

namespace gdi::rows {

struct TintLoops;

class TintGrayRows {
public:
  // The factors of `effect` (0x00RRGGBB), worked out once for the vector
  // set in use.
  TintGrayRows(std::uint32_t effect, std::uint32_t key);
  void Row(std::uint32_t* d, int n, const std::uint32_t* mask) const;

  static constexpr int kConstantBytes = 64 * 13;

private:
  const TintLoops* loops_;
  alignas(64) unsigned char constants_[kConstantBytes];
};

// The same a pixel at a time, in doubles: the reference.
void ReferenceTintGray(std::uint32_t* d, int n, const std::uint32_t* mask, std::uint32_t effect, std::uint32_t key);

} // namespace gdi::rows
