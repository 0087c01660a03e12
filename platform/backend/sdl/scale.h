// Whole-pixel presentation scale for high-density screens: how it is chosen.
#pragma once

#include <cstdint>

#include "platform/backend/backend.h"
#include "platform/backend/enlarge.h" // EnlargeRect, which presents at that scale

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

} // namespace backend
