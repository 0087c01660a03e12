// One-pass versions of the mask effects for 32-bit destinations, each giving
// exactly the pixels of the whole-rectangle raster steps. Each answers false,
// drawing nothing, for a call it does not take (another pixel format, a
// region not wholly inside its bitmap, a source that is the destination), and
// the raster steps run instead. Internal to draw/ and its tests.
#pragma once

#include "platform/gdi/gdi.h"

namespace DrawEffect::detail {

// Tests turn the one-pass paths off to prove them against the raster steps.
void UseFusedPaths(bool on);
bool FusedPathsOn();

enum class FusedEffect {
  FillKeyColor,
  ShadeCheckerboard,
  BlendEffectColor,
  TintGray,
  ShadePattern0,
  ShadePattern1,
  ShadePattern2,
  DrawInverted,
  DrawDisabled,
  DrawHalftoneShape,
};

bool ApplyFused(FusedEffect effect, gdi::HDC dest_dc, int x, int y, int width, int height);
bool CrossFadeFused(gdi::HDC dest_dc, int x, int y, int width, int height, gdi::HDC source_dc, int source_x,
                    int source_y, int level);

} // namespace DrawEffect::detail
