// Whole-pixel presentation scale for high-density screens: how it is chosen,
// and the nearest-neighbour enlargement that presents a window at that scale.
#pragma once

#include <cstdint>

#include "platform/backend/backend.h"

namespace backend {

// What the desktop says about its density. Null strings are unset variables;
// dpi <= 0 is unknown.
struct ScaleSources {
  const char* lumina_scale = nullptr; // our own override, for testing
  const char* gdk_scale = nullptr;
  const char* qt_scale_factor = nullptr;
  float dpi = 0;     // the display's physical density
  float xft_dpi = 0; // the desktop's font density (Xft.dpi in the X resources)
};

constexpr int kMaxScale = 8;

// 1 unless the desktop asks for 2 or more. The first variable that holds a
// whole number decides; then Xft.dpi, then the physical density, each
// rounded to the nearest multiple of 96 dpi (so 2 from 144 dpi). This is
// the display's scale: each window then takes the largest scale up to it at
// which it fits the work area with its frame (FitScale in fit.h).
int ChoosePresentationScale(const ScaleSources& sources);

// Copies rectangle `r` of `src` (0x00RRGGBB, client pixels) enlarged `scale`
// times to `dst`, whose (0, 0) is the enlarged rectangle's top left pixel.
// `r` must lie inside `src`; `dst` must hold r.width*scale x r.height*scale.
void EnlargeRect(const std::uint32_t* src, int src_stride_bytes, Rect r, int scale, std::uint32_t* dst,
                 int dst_stride_bytes);

} // namespace backend
