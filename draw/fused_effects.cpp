// The mask effects as one pass over the region's pixels. Each kernel is the
// per-pixel result of its effect's raster steps (see effects.cpp and
// pixel_effects.cpp); the raster steps clear the top byte of every pixel they
// write, and so do the kernels.
#include "draw/fused_effects.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "draw/draw_effect.h"
#include "draw/transparency_rows.h"
#include "draw/working_parts.h"
#include "platform/gdi/rows/fade_rows.h"
#include "platform/gdi/rows/mask_rows.h"
#include "platform/gdi/rows/tint_rows.h"

namespace DrawEffect::detail {

using namespace gdi;
using rows::EffectColours;
using rows::MaskRow;

namespace {

using Word = std::uint32_t;

bool fused_paths = true;

Word WordOf(COLORREF c) { return Word(GetRValue(c)) << 16 | Word(GetGValue(c)) << 8 | Word(GetBValue(c)); }

// A region wholly inside a 32-bit bitmap.
struct Region {
  BitmapView view;
  int x = 0, y = 0, width = 0, height = 0;
  Word* Row(int j) const { return reinterpret_cast<Word*>(view.row0 + std::ptrdiff_t(y + j) * view.stride) + x; }
};

bool RegionOf(HDC dc, int x, int y, int width, int height, Region* out) {
  const HBITMAP bitmap = SelectedBitmap(dc);
  if (!bitmap) return false;
  const BitmapView view = ViewBitmap(bitmap);
  if (view.bits_per_pixel != 32 || !view.row0) return false;
  if (x < 0 || y < 0 || std::int64_t(x) + width > view.width || std::int64_t(y) + height > view.height) return false;
  *out = Region{view, x, y, width, height};
  return true;
}

class RegionRows : public ImageRows {
public:
  explicit RegionRows(const Region& r) : region_(r) {}
  const Word* Row(int j) override { return region_.Row(j); }

private:
  Region region_;
};

// Rows of the tile: all ones where the pattern bit is 1.
struct PatternRows {
  std::vector<Word> rows[2];
  PatternRows(const Tile& tile, int width) {
    for (int j = 0; j < 2; ++j) {
      rows[j].resize(std::size_t(width));
      for (int i = 0; i < width; ++i) rows[j][std::size_t(i)] = (tile.rows[j] >> (i % tile.width)) & 1 ? ~Word(0) : 0;
    }
  }
};

struct EffectPlan {
  std::optional<MaskRow> row; // none for TintGray and DrawDisabled, which have rows of their own
  bool masked;                // reads the mask
  const Tile* tile;           // the pattern, or none
  bool pixel_buffer;          // one of the effects that size pixel_buffer
};

EffectPlan PlanOf(FusedEffect effect) {
  switch (effect) {
  case FusedEffect::FillKeyColor: return {MaskRow::kFillKey, true, nullptr, false};
  case FusedEffect::ShadeCheckerboard: return {MaskRow::kShadeAll, false, &kCheckerboard, false};
  case FusedEffect::BlendEffectColor: return {MaskRow::kBlend, true, nullptr, true};
  case FusedEffect::TintGray: return {std::nullopt, true, nullptr, true};
  case FusedEffect::ShadePattern0: return {MaskRow::kShade, true, &kSparseShade, false};
  case FusedEffect::ShadePattern1: return {MaskRow::kShade, true, &kCheckerboard, false};
  case FusedEffect::ShadePattern2: return {MaskRow::kShade, true, &kDenseShade, false};
  case FusedEffect::DrawInverted: return {MaskRow::kInvert, true, nullptr, false};
  case FusedEffect::DrawDisabled: return {std::nullopt, true, nullptr, false};
  case FusedEffect::DrawHalftoneShape: return {MaskRow::kHalftone, true, &kCheckerboard, false};
  }
  return {};
}

// The scratch buffer keeps the size its raster steps give it; nothing reads
// its content afterwards.
void SizePixelBuffer(int width, int height, int planes) {
  const int w4 = RoundUpTo4(width);
  pixel_buffer.resize(std::size_t(planes) * (std::size_t(w4) * (std::size_t(height) + 1) * 3 + 1));
}

void RunDisabled(const Region& region, const TransparencyRows& mask, EffectColours c) {
  const int w = region.width;
  const bool key_mode = mask_mode == -1;
  // Each row's mask lands one word in, after an all-ones word: read from the
  // start, it is the next row's "above", shifted one column right.
  std::vector<Word> masks[2] = {std::vector<Word>(std::size_t(w) + 1, ~Word(0)),
                                std::vector<Word>(std::size_t(w) + 1, ~Word(0))};
  for (int j = 0; j < region.height; ++j) {
    Word* row = region.Row(j);
    Word* t = masks[j & 1].data() + 1;
    if (key_mode) {
      rows::DisabledKeyRow(row, t, masks[(j + 1) & 1].data(), w, c);
      continue;
    }
    mask.Fill(j, row, 0, w, t);
    rows::DisabledRow(row, t, masks[(j + 1) & 1].data(), w, c);
  }
}

} // namespace

void UseFusedPaths(bool on) { fused_paths = on; }
bool FusedPathsOn() { return fused_paths; }

bool ApplyFused(FusedEffect effect, HDC dest_dc, int x, int y, int width, int height) {
  Region region;
  // Sizes the raster steps could not make their working bitmaps for draw nothing there.
  if (!fused_paths || width <= 0 || height <= 0 || !RegionOf(dest_dc, x, y, width, height, &region) ||
      !BitmapSizeAllowed(RoundUpTo4(width), height))
    return false;
  const EffectPlan plan = PlanOf(effect);
  RegionRows region_rows(region);
  // The mask is made from the region before any pixel changes.
  const TransparencyRows mask(width, height, region_rows, plan.masked && mask_mode != -1, WordOf(ToRgb(mask_color)));
  EffectColours c{WordOf(ToRgb(effect_color)), mask.colour(), 0, 0};
  if (plan.pixel_buffer) SizePixelBuffer(width, height, 1);
  if (effect == FusedEffect::DrawDisabled) {
    COLORREF highlight = RGB(255, 255, 255), shadow = RGB(128, 128, 128);
    OleTranslateColor(SystemColour(COLOR_BTNHIGHLIGHT), nullptr, &highlight);
    OleTranslateColor(SystemColour(COLOR_BTNSHADOW), nullptr, &shadow);
    c.highlight = WordOf(highlight), c.shadow = WordOf(shadow);
    RunDisabled(region, mask, c);
    return true;
  }
  std::vector<Word> t(std::size_t(width), 0);
  if (effect == FusedEffect::TintGray) {
    // In key mode the row tells the key colour itself.
    const bool edge_mode = mask_mode != -1;
    const rows::TintGrayRows tint(c.effect, c.transparent);
    for (int j = 0; j < height; ++j) {
      Word* row = region.Row(j);
      if (edge_mode) mask.Fill(j, row, 0, width, t.data());
      tint.Row(row, width, edge_mode ? t.data() : nullptr);
    }
    return true;
  }
  const PatternRows pattern(plan.tile ? *plan.tile : kCheckerboard, plan.tile ? width : 0);
  const std::vector<Word> no_pattern(plan.tile ? 0 : std::size_t(width), 0);
  // Key mode leaves the mask to the kernel (no mask row).
  const bool key_mode = mask_mode == -1;
  const rows::MaskRowFn kernel = rows::MaskRowOf(*plan.row);
  for (int j = 0; j < height; ++j) {
    Word* row = region.Row(j);
    if (plan.masked && !key_mode) mask.Fill(j, row, 0, width, t.data());
    kernel(row, plan.masked && key_mode ? nullptr : t.data(),
           plan.tile ? pattern.rows[j & 1].data() : no_pattern.data(), width, c);
  }
  return true;
}

bool CrossFadeFused(HDC dest_dc, int x, int y, int width, int height, HDC source_dc, int source_x, int source_y,
                    int level) {
  Region dest, source;
  if (!fused_paths || width <= 0 || height <= 0 || !RegionOf(dest_dc, x, y, width, height, &dest) ||
      !RegionOf(source_dc, source_x, source_y, width, height, &source) || dest.view.row0 == source.view.row0 ||
      !BitmapSizeAllowed(RoundUpTo4(width), height))
    return false;
  RegionRows source_rows(source);
  const TransparencyRows mask(width, height, source_rows, mask_mode != -1, WordOf(ToRgb(mask_color)));
  SizePixelBuffer(width, height, 2);
  std::vector<Word> t(static_cast<std::size_t>(width));
  // In key mode the row tells the key colour itself.
  const bool edge_mode = mask_mode != -1;
  for (int j = 0; j < height; ++j) {
    const Word* s = source.Row(j);
    if (edge_mode) mask.Fill(j, s, 0, width, t.data());
    rows::CrossFadeRow(dest.Row(j), s, width, edge_mode ? t.data() : nullptr, mask.colour(), level);
  }
  return true;
}

} // namespace DrawEffect::detail
