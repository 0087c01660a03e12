// The rows of the mask effects: each pixel of a row reworked by whether it
// is transparent (a mask row, all ones where it is) and by a pattern row.
// Colours are 0x00RRGGBB; every pixel written has its top byte clear, but
// for DrawDisabled's kept ones.
#pragma once

#include <cstdint>

namespace gdi::rows {

struct EffectColours {
  std::uint32_t effect;      // the effect colour
  std::uint32_t transparent; // the key, or in edge mode the background
  std::uint32_t shadow, highlight;
};

// d the pixels, t the mask row (null: transparent where d's colour is
// c.transparent), p the pattern row (all ones where its bit is 1; any row of
// n words where the effect has none).
enum class MaskRow {
  kFillKey,  // transparent pixels become the effect colour
  kShade,    // pixels where neither the pattern nor the mask holds 1 become the effect colour
  kShadeAll, // pixels where the pattern holds 0 do; t is not read
  kBlend,    // opaque pixels become the mean of their colour and the effect colour, channel by channel
  kInvert,   // opaque pixels are inverted
  kHalftone, // white under a pattern 1 stays white; else opaque under a 1 the effect colour, the rest c.transparent
};
using MaskRowFn = void (*)(std::uint32_t* d, const std::uint32_t* t, const std::uint32_t* p, int n, EffectColours c);
MaskRowFn MaskRowOf(MaskRow row);
MaskRowFn ReferenceMaskRowOf(MaskRow row);

// The disabled look: the opaque shape in the shadow colour, and the
// highlight one pixel to its lower right where the shape is not. `t_above`
// is the row above's mask, shifted one column right (all ones where there is
// none). The key form finds the row's mask itself and keeps it in t.
void DisabledRow(std::uint32_t* d, const std::uint32_t* t, const std::uint32_t* t_above, int n, EffectColours c);
void DisabledKeyRow(std::uint32_t* d, std::uint32_t* t, const std::uint32_t* t_above, int n, EffectColours c);
void ReferenceDisabledRow(std::uint32_t* d, const std::uint32_t* t, const std::uint32_t* t_above, int n,
                          EffectColours c);
void ReferenceDisabledKeyRow(std::uint32_t* d, std::uint32_t* t, const std::uint32_t* t_above, int n, EffectColours c);

} // namespace gdi::rows
