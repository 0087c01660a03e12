// CrossFade's row: where source pixel s[i] is opaque (mask[i] 0 or, with no
// mask, its colour not `key`), each channel of d[i] becomes
// s + trunc((d - s) * level / 256), for level 0 to 256; transparent ones keep
// their colour. Top bytes come out clear.
#pragma once

#include <cstdint>

namespace gdi::rows {

void CrossFadeRow(std::uint32_t* d, const std::uint32_t* s, int n, const std::uint32_t* mask, std::uint32_t key,
                  int level);
// The same a channel at a time: the reference.
void ReferenceCrossFadeRow(std::uint32_t* d, const std::uint32_t* s, int n, const std::uint32_t* mask,
                           std::uint32_t key, int level);

} // namespace gdi::rows
