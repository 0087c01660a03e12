// The mask effects made of whole-rectangle raster operations only.
#include "draw/draw_effect.h"
#include "draw/fused_effects.h"
#include "draw/working_parts.h"

namespace DrawEffect {

using namespace gdi;
using namespace detail;

namespace {

// White leaves a pixel as it is under AND, and black does so under OR, so these two are the "keep"
// colours of the blits below. A monochrome source is painted in the destination's text colour for
// its 0 bits and its background colour for its 1 bits.
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Pixels of the region where the pattern holds 0 become `effect`.
void PaintWherePatternZero(HDC dest_dc, int x, int y, int width, int height, HDC pattern_dc, COLORREF effect) {
  // The AND blackens the pixels under 0 bits, and the OR then puts the effect colour into the
  // black. With effect RGB(10, 20, 30), a pixel (200, 100, 50) under a 0 bit goes to (0, 0, 0) and
  // then (10, 20, 30). Without the first blit the OR would mix old and new bits.
  SetBkColor(dest_dc, kWhite);
  SetTextColor(dest_dc, kBlack);
  BitBlt(dest_dc, x, y, width, height, pattern_dc, 0, 0, SRCAND);
  SetBkColor(dest_dc, kBlack);
  SetTextColor(dest_dc, effect);
  BitBlt(dest_dc, x, y, width, height, pattern_dc, 0, 0, SRCPAINT);
}

} // namespace

void ApplyMaskEffect(HDC dest_dc, std::int16_t style, std::int32_t x, std::int32_t y, std::int32_t width,
                     std::int32_t height) {
  switch (style) {
  case 0: FillKeyColor(dest_dc, x, y, width, height); break;
  case 1: ShadeCheckerboard(dest_dc, x, y, width, height); break;
  case 2: BlendEffectColor(dest_dc, x, y, width, height); break;
  case 3: TintGray(dest_dc, x, y, width, height); break;
  case 4: ShadePattern(dest_dc, x, y, width, height, 0); break;
  // Also a checkerboard like style 1, but this one goes through the mask and leaves transparent
  // pixels alone.
  case 5: ShadePattern(dest_dc, x, y, width, height, 1); break;
  case 6: ShadePattern(dest_dc, x, y, width, height, 2); break;
  default: break; // no such style: nothing
  }
}

void FillKeyColor(HDC dest_dc, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  if (width <= 0 || height <= 0) return;
  // A true answer means the effect is already drawn; the raster steps below run only when it is
  // false.
  if (ApplyFused(FusedEffect::FillKeyColor, dest_dc, x, y, width, height)) return;
  const COLORREF key = ToRgb(mask_color);
  const COLORREF effect = ToRgb(effect_color);
  MemorySurface mask = MemorySurface::Monochrome(dest_dc, width, height);
  if (!AllMade(mask)) return;
  {
    SavedColours kept(dest_dc);
    SetTextColor(dest_dc, kWhite);
    BuildMask(mask.dc(), dest_dc, x, y, width, height, key);
    // Here the mask's 1 bits are the ones to paint, the reverse of PaintWherePatternZero. White
    // text, set above, keeps the pixels under 0 bits while the black background clears those under
    // 1 bits; the second blit fills them with the effect colour.
    SetBkColor(dest_dc, kBlack);
    BitBlt(dest_dc, x, y, width, height, mask.dc(), 0, 0, SRCAND);
    SetBkColor(dest_dc, effect);
    SetTextColor(dest_dc, kBlack);
    BitBlt(dest_dc, x, y, width, height, mask.dc(), 0, 0, SRCPAINT);
  }
  mask.Release();
}

void ShadeCheckerboard(HDC dest_dc, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  if (width <= 0 || height <= 0) return;
  if (ApplyFused(FusedEffect::ShadeCheckerboard, dest_dc, x, y, width, height)) return;
  const COLORREF effect = ToRgb(effect_color);
  MemorySurface pattern = MemorySurface::Monochrome(dest_dc, width, height);
  if (!AllMade(pattern)) return;
  TilePattern(pattern.dc(), width, height, kCheckerboard);
  {
    SavedColours kept(dest_dc);
    // The bare pattern is used with no region mask, so key-coloured pixels are shaded too.
    PaintWherePatternZero(dest_dc, x, y, width, height, pattern.dc(), effect);
  }
  pattern.Release();
}

void ShadePattern(HDC dest_dc, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                  std::int32_t pattern) {
  // An unknown pattern has no tile to repeat: it draws nothing.
  static constexpr const Tile* kTiles[] = {&kSparseShade, &kCheckerboard, &kDenseShade};
  // The range check must come before kFused and kTiles are indexed with `pattern`.
  if (width <= 0 || height <= 0 || pattern < 0 || pattern > 2) return;
  static constexpr FusedEffect kFused[] = {FusedEffect::ShadePattern0, FusedEffect::ShadePattern1,
                                           FusedEffect::ShadePattern2};
  if (ApplyFused(kFused[pattern], dest_dc, x, y, width, height)) return;
  const COLORREF key = ToRgb(mask_color);
  const COLORREF effect = ToRgb(effect_color);
  MemorySurface tiles = MemorySurface::Monochrome(dest_dc, width, height);
  MemorySurface mask = MemorySurface::Monochrome(dest_dc, width, height);
  if (!AllMade(tiles, mask)) return;
  TilePattern(tiles.dc(), width, height, *kTiles[pattern]);
  {
    SavedColours kept(dest_dc);
    BuildMask(mask.dc(), dest_dc, x, y, width, height, key);
    // Only a pixel with 0 in both tile and mask stays 0 and gets painted. Tile 0 with mask 1 gives
    // 1, so that transparent pixel is kept.
    BitBlt(tiles.dc(), 0, 0, width, height, mask.dc(), 0, 0, SRCPAINT); // transparent pixels keep theirs
    PaintWherePatternZero(dest_dc, x, y, width, height, tiles.dc(), effect);
  }
  mask.Release();
  tiles.Release();
}

namespace {

// A copy of the region made through `rop`, and the region's mask. Leaves
// dest_dc's background at the key colour.
struct RegionCopy {
  MemorySurface colour;
  MemorySurface mask;
  bool made() const { return AllMade(colour, mask); }
  void Release() {
    colour.Release();
    mask.Release();
  }
};

// Changes dest_dc's colours without restoring them, so callers set up a SavedColours first. They
// must also check made(), since a failed copy comes back before anything is blitted.
RegionCopy CopyWithMask(HDC dest_dc, int x, int y, int width, int height, DWORD rop) {
  const COLORREF key = ToRgb(mask_color);
  RegionCopy copy{MemorySurface::Compatible(dest_dc, width, height), MemorySurface::Monochrome(dest_dc, width, height)};
  if (!copy.made()) return copy;
  BitBlt(copy.colour.dc(), 0, 0, width, height, dest_dc, x, y, rop);
  // The mask is taken from the region itself and not from the copy, because `rop` may have changed
  // the copy's colours and the key would no longer match.
  BuildMask(copy.mask.dc(), dest_dc, x, y, width, height, key);
  return copy;
}

} // namespace

void DrawInverted(HDC dest_dc, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  if (width <= 0 || height <= 0) return;
  if (ApplyFused(FusedEffect::DrawInverted, dest_dc, x, y, width, height)) return;
  SavedColours kept(dest_dc);
  // NOTSRCCOPY turns each channel c into 255 - c, so 200 becomes 55.
  RegionCopy copy = CopyWithMask(dest_dc, x, y, width, height, NOTSRCCOPY);
  if (!copy.made()) return;
  PutTransparent(dest_dc, x, y, width, height, copy.colour.dc(), copy.mask.dc());
  copy.Release();
}

void DrawDisabled(HDC dest_dc, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  if (width <= 0 || height <= 0) return;
  if (ApplyFused(FusedEffect::DrawDisabled, dest_dc, x, y, width, height)) return;
  SavedColours kept(dest_dc);
  RegionCopy copy = CopyWithMask(dest_dc, x, y, width, height, SRCCOPY);
  // The disabled look reaches a pixel beyond the shape (its highlight lies to
  // the lower right), so the icon is drawn over a copy of the region and the
  // copy put back: the effect stays inside its region like every other one.
  MemorySurface canvas = MemorySurface::Compatible(dest_dc, width, height);
  if (!copy.made() || !canvas.ok()) return;
  BitBlt(canvas.dc(), 0, 0, width, height, dest_dc, x, y, SRCCOPY);
  // An icon's colour bits are combined with the screen where its mask is 1, so they have to be
  // black there to leave those pixels unchanged.
  BlackenTransparent(copy.colour.dc(), copy.mask.dc(), width, height);
  // Both bitmaps leave their contexts before they are handed over as the icon's parts.
  copy.colour.Deselect();
  copy.mask.Deselect();
  // TRUE asks for an icon rather than a cursor. CreateIconIndirect copies the bitmaps, so `copy`
  // still owns its own and releases them below.
  ICONINFO info{TRUE, 0, 0, copy.mask.bitmap(), copy.colour.bitmap()};
  HICON icon = CreateIconIndirect(&info);
  // If no icon could be made, the region is left as it was.
  if (icon) {
    DrawState(canvas.dc(), nullptr, Obj(icon), 0, 0, 0, 0, DST_ICON | DSS_DISABLED);
    DestroyIcon(icon);
    BitBlt(dest_dc, x, y, width, height, canvas.dc(), 0, 0, SRCCOPY);
  }
  copy.Release();
  canvas.Release();
}

void DrawHalftoneShape(HDC dest_dc, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  if (width <= 0 || height <= 0) return;
  if (ApplyFused(FusedEffect::DrawHalftoneShape, dest_dc, x, y, width, height)) return;
  const COLORREF key = ToRgb(mask_color);
  const COLORREF effect = ToRgb(effect_color);
  MemorySurface opaque = MemorySurface::Monochrome(dest_dc, width, height); // M1
  MemorySurface white = MemorySurface::Monochrome(dest_dc, width, height);  // M2
  MemorySurface pattern = MemorySurface::Monochrome(dest_dc, width, height);
  if (!AllMade(opaque, white, pattern)) return;
  {
    SavedColours kept(dest_dc);
    SetBkColor(dest_dc, key);
    COLORREF transparent = key;
    if (mask_mode == -1) {
      // The key colour turns into 1 on the way to monochrome and the NOT flips it, so opaque
      // pixels hold 1. The edge branch reaches the same sense by inverting its finished mask.
      BitBlt(opaque.dc(), 0, 0, width, height, dest_dc, x, y, NOTSRCCOPY);
    } else {
      // BuildEdgeMask takes its contexts by reference, so it needs a named variable.
      HDC opaque_dc = opaque.dc();
      transparent = BuildEdgeMask(opaque_dc, dest_dc, x, y, width, height);
      PatBlt(opaque.dc(), 0, 0, width, height, DSTINVERT);
    }
    SetBkColor(dest_dc, kWhite);
    BitBlt(white.dc(), 0, 0, width, height, dest_dc, x, y, SRCCOPY);
    // Takes the white pixels out of the opaque mask, leaving two masks that never both hold 1 for
    // a pixel. Both must be complete before the region is overwritten below.
    BitBlt(opaque.dc(), 0, 0, width, height, white.dc(), 0, 0, DSTANDNOTSRC);
    TilePattern(pattern.dc(), width, height, kCheckerboard);
    // The checkerboard holds 1 where i + j is even, so both masks lose their odd pixels.
    BitBlt(opaque.dc(), 0, 0, width, height, pattern.dc(), 0, 0, SRCAND);
    BitBlt(white.dc(), 0, 0, width, height, pattern.dc(), 0, 0, SRCAND);

    // Under 1 bits the effect colour is written, under 0 bits the transparent colour. White pixels
    // get the transparent colour too at first, and the OR below makes the even ones white again.
    // In row 0, a white pixel at column 0 ends white, a white one at column 1 ends transparent,
    // and a red one at column 2 ends in the effect colour.
    SetBkColor(dest_dc, effect);
    SetTextColor(dest_dc, transparent);
    BitBlt(dest_dc, x, y, width, height, opaque.dc(), 0, 0, SRCCOPY);
    SetBkColor(dest_dc, kWhite);
    SetTextColor(dest_dc, kBlack);
    BitBlt(dest_dc, x, y, width, height, white.dc(), 0, 0, SRCPAINT);
  }
  opaque.Release();
  white.Release();
  pattern.Release();
}

} // namespace DrawEffect
