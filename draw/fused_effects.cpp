// The mask effects as one pass over the region's pixels. Each kernel is the
// per-pixel result of its effect's raster steps (see effects.cpp and
// pixel_effects.cpp); the raster steps clear the top byte of every pixel they
// write, and so do the kernels.
#include "draw/fused_effects.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "draw/draw_effect.h"
#include "draw/transparency_rows.h"
#include "draw/vector_rows.h"
#include "draw/wide_effect_rows.h"
#include "draw/working_parts.h"

namespace DrawEffect::detail {

using namespace gdi;

namespace {

bool fused_paths = true;
RowKind widest_rows = RowKind::Avx512;

bool MachineRuns(RowKind kind) {
  switch (kind) {
  case RowKind::Portable: return true;
  case RowKind::Avx2: return WideRowsAvailable();
  case RowKind::Avx512: return WideRowsAvailable() && Rows512Available();
  }
  return false;
}

bool RowsOn(RowKind kind) { return kind <= widest_rows && MachineRuns(kind); }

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

// Runs kernel(d, t, p) over every eight pixels of a row, the tail through a
// padded copy: d the pixels written, t and p two rows read (mostly the mask,
// all ones where transparent, and the pattern). With no t row the mask is
// found on the way, all ones where d's colour is `key`: in key mode that
// saves a pass over the row.
template <bool kFindMask, class Kernel>
LN_INLINE void EachEightOf(Word* d, const Word* t, const Word* p, int n, Word key, Kernel kernel) {
  const Words8 rgb = Splat(kRgb), k = Splat(key);
  auto mask = [&](Words8 dv, const Word* tp) LN_INLINE_LAMBDA {
    if constexpr (kFindMask) return Where((dv & rgb) == k);
    else return Load8(tp);
  };
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const Words8 dv = Load8(d + i);
    Store8(d + i, kernel(dv, mask(dv, kFindMask ? nullptr : t + i), Load8(p + i)));
  }
  if (i == n) return;
  Word dd[8] = {}, tt[8] = {}, pp[8] = {};
  const std::size_t rest = std::size_t(n - i) * sizeof(Word);
  std::memcpy(dd, d + i, rest), std::memcpy(pp, p + i, rest);
  if (!kFindMask) std::memcpy(tt, t + i, rest);
  Store8(dd, kernel(Load8(dd), mask(Load8(dd), tt), Load8(pp)));
  std::memcpy(d + i, dd, rest);
}

template <class Kernel>
LN_INLINE void EachEight(Word* d, const Word* t, const Word* p, int n, Word key, Kernel kernel) {
  if (t) EachEightOf<false>(d, t, p, n, key, kernel);
  else EachEightOf<true>(d, t, p, n, key, kernel);
}

LN_INLINE Words8 Choose(Words8 where, Words8 a, Words8 b) { return (where & a) | (~where & b); }

struct Colours {
  Word effect;      // the effect colour
  Word transparent; // the key, or in edge mode the background
  Word shadow, highlight;
};

// ---- the kernels: one cloned row function each ----

LN_VECTOR_CLONES void FillKeyRow(Word* d, const Word* t, const Word* p, int n, Colours c) {
  const Words8 e = Splat(c.effect), rgb = Splat(kRgb);
  EachEight(d, t, p, n, c.transparent,
            [&](Words8 dv, Words8 tv, Words8) LN_INLINE_LAMBDA { return Choose(tv, e, dv & rgb); });
}

// Pixels where neither the pattern nor the mask holds 1 become the effect colour.
LN_VECTOR_CLONES void ShadeRow(Word* d, const Word* t, const Word* p, int n, Colours c) {
  const Words8 e = Splat(c.effect), rgb = Splat(kRgb);
  EachEight(d, t, p, n, c.transparent,
            [&](Words8 dv, Words8 tv, Words8 pv) LN_INLINE_LAMBDA { return Choose(pv | tv, dv & rgb, e); });
}

// The same with no mask (ShadeCheckerboard): pixels where the pattern holds 0.
LN_VECTOR_CLONES void ShadeAllRow(Word* d, const Word*, const Word* p, int n, Colours c) {
  const Words8 e = Splat(c.effect), rgb = Splat(kRgb);
  EachEightOf<false>(d, p, p, n, 0,
                     [&](Words8 dv, Words8, Words8 pv) LN_INLINE_LAMBDA { return Choose(pv, dv & rgb, e); });
}

LN_VECTOR_CLONES void BlendRow(Word* d, const Word* t, const Word* p, int n, Colours c) {
  const Words8 e = Splat(c.effect), rgb = Splat(kRgb), low7 = Splat(0x7F7F7Fu);
  EachEight(d, t, p, n, c.transparent, [&](Words8 dv, Words8 tv, Words8) LN_INLINE_LAMBDA {
    dv &= rgb;
    const Words8 mean = (dv & e) + (((dv ^ e) >> 1) & low7); // (c + e) div 2 in each byte
    return Choose(tv, dv, mean);
  });
}

LN_VECTOR_CLONES void TintRow(Word* d, const Word* t, const Word* p, int n, Colours c) {
  using Doubles4 = double __attribute__((vector_size(32)));
  using Ints4 = std::int32_t __attribute__((vector_size(16)));
  const Words8 rgb = Splat(kRgb);
  const Ints8 eb = Ints8{} + std::int32_t(c.effect & 255), eg = Ints8{} + std::int32_t(c.effect >> 8 & 255),
              er = Ints8{} + std::int32_t(c.effect >> 16 & 255);
  EachEight(d, t, p, n, c.transparent, [&](Words8 dv, Words8 tv, Words8) LN_INLINE_LAMBDA {
    const Ints8 b = (Ints8)(dv & 255), g = (Ints8)(dv >> 8 & 255), r = (Ints8)(dv >> 16 & 255);
    // v = b * 0.2 + g * 0.5 + r * 0.3 in double, in that order, rounded
    // halves to even: adding and taking away 2^52 rounds so, in the default
    // rounding mode, as nearbyint does.
    auto grey = [](Ints4 b4, Ints4 g4, Ints4 r4) LN_INLINE_LAMBDA {
      const Doubles4 x = __builtin_convertvector(b4, Doubles4) * 0.2 + __builtin_convertvector(g4, Doubles4) * 0.5 +
                         __builtin_convertvector(r4, Doubles4) * 0.3;
      const Doubles4 big = Doubles4{} + 4503599627370496.0;
      return __builtin_convertvector((x + big) - big, Ints4);
    };
    // The exact sum is n / 10 with n = 2b + 5g + 3r; the double sum lies
    // within 1e-12 of it, so only where n / 10 ends in .5 can the double's
    // own rounding decide, and only there is it computed.
    const Ints8 n = 2 * b + 5 * g + 3 * r;
    const Ints8 q = (n * 6554) >> 16; // n div 10 for n < 16384
    const Ints8 m = n - 10 * q;
    Ints8 v = q - (m > 5); // true is -1
    const Ints8 tie = m == 5;
    // Each half of four on its own: a tie among eight pixels is common, among four less so.
    std::uint64_t halves[4];
    std::memcpy(halves, &tie, sizeof halves);
    const bool tie_lo = (halves[0] | halves[1]) != 0, tie_hi = (halves[2] | halves[3]) != 0;
    if (tie_lo || tie_hi) {
      Ints4 lo = __builtin_shufflevector(v, v, 0, 1, 2, 3), hi = __builtin_shufflevector(v, v, 4, 5, 6, 7);
      if (tie_lo)
        lo = grey(__builtin_shufflevector(b, b, 0, 1, 2, 3), __builtin_shufflevector(g, g, 0, 1, 2, 3),
                  __builtin_shufflevector(r, r, 0, 1, 2, 3));
      if (tie_hi)
        hi = grey(__builtin_shufflevector(b, b, 4, 5, 6, 7), __builtin_shufflevector(g, g, 4, 5, 6, 7),
                  __builtin_shufflevector(r, r, 4, 5, 6, 7));
      v = __builtin_shufflevector(lo, hi, 0, 1, 2, 3, 4, 5, 6, 7);
    }
    // e * v div 255 for e * v <= 65025.
    auto div255 = [](Ints8 x) LN_INLINE_LAMBDA { return (x + 1 + (x >> 8)) >> 8; };
    const Words8 tinted = (Words8)(div255(er * v) << 16 | div255(eg * v) << 8 | div255(eb * v));
    return Choose(tv, dv & rgb, tinted);
  });
}

LN_VECTOR_CLONES void InvertRow(Word* d, const Word* t, const Word* p, int n, Colours c) {
  const Words8 rgb = Splat(kRgb);
  EachEight(d, t, p, n, c.transparent,
            [&](Words8 dv, Words8 tv, Words8) LN_INLINE_LAMBDA { return Choose(tv, dv, ~dv) & rgb; });
}

LN_VECTOR_CLONES void HalftoneRow(Word* d, const Word* t, const Word* p, int n, Colours c) {
  const Words8 e = Splat(c.effect), rest = Splat(c.transparent), rgb = Splat(kRgb);
  EachEight(d, t, p, n, c.transparent, [&](Words8 dv, Words8 tv, Words8 pv) LN_INLINE_LAMBDA {
    const Words8 white = Where((dv & rgb) == rgb);
    return Choose(white & pv, rgb, Choose(~tv & pv, e, rest));
  });
}

// The disabled look within the region: the opaque shape in the shadow
// colour, and the highlight one pixel to its lower right where the shape is
// not. `t_above` is the row above's mask, shifted one column right (all
// ones, "transparent", where there is none).
LN_VECTOR_CLONES void DisabledRow(Word* d, const Word* t, const Word* t_above, int n, Colours c) {
  const Words8 shadow = Splat(c.shadow), highlight = Splat(c.highlight);
  EachEightOf<false>(d, t, t_above, n, 0, [&](Words8 dv, Words8 tv, Words8 av) LN_INLINE_LAMBDA {
    return Choose(tv, Choose(av, dv, highlight), shadow);
  });
}

// The same in key mode, finding the row's mask on the way and keeping it in
// t for the next row.
LN_VECTOR_CLONES void DisabledKeyRow(Word* d, Word* t, const Word* t_above, int n, Colours c) {
  const Words8 shadow = Splat(c.shadow), highlight = Splat(c.highlight), rgb = Splat(kRgb), key = Splat(c.transparent);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const Words8 dv = Load8(d + i), tv = Where((dv & rgb) == key);
    Store8(t + i, tv);
    Store8(d + i, Choose(tv, Choose(Load8(t_above + i), dv, highlight), shadow));
  }
  for (; i < n; ++i) {
    const Word dv = d[i], tv = (dv & kRgb) == c.transparent ? ~Word(0) : 0, av = t_above[i];
    t[i] = tv;
    d[i] = (tv & ((av & dv) | (~av & c.highlight))) | (~tv & c.shadow);
  }
}

// Two channels a word, one in each 16-bit half: s + (d - s) * level / 256,
// truncated toward zero, is s plus or minus |d - s| * level div 256, and
// |d - s| * level <= 255 * 256 fits in 16 bits unsigned.
LN_VECTOR_CLONES void CrossFadeRow(Word* d, const Word* s, const Word* t, int n, int level) {
  using Shorts16 = std::int16_t __attribute__((vector_size(32)));
  using Halves16 = std::uint16_t __attribute__((vector_size(32)));
  const Words8 rgb = Splat(kRgb), low = Splat(0x00FF00FFu), green = Splat(0xFFu);
  const Halves16 lv = Halves16{} + std::uint16_t(level);
  EachEightOf<false>(d, s, t, n, 0, [&](Words8 dv, Words8 sv, Words8 tv) LN_INLINE_LAMBDA {
    auto fade = [&](Words8 dw, Words8 sw, Words8 keep) LN_INLINE_LAMBDA {
      const Shorts16 sc = (Shorts16)(sw & keep), diff = (Shorts16)(dw & keep) - sc;
      const Shorts16 minus = diff >> 15; // all ones where d < s
      const Halves16 moved = (Halves16)((diff ^ minus) - minus) * lv >> 8;
      return (Words8)(sc + (((Shorts16)moved ^ minus) - minus));
    };
    // Green alone in the second call: its upper half fades 0 over 0.
    const Words8 out = fade(dv, sv, low) | fade(dv >> 8, sv >> 8, green) << 8;
    return Choose(tv, dv & rgb, out);
  });
}

using RowKernel = void (*)(Word*, const Word*, const Word*, int, Colours);

struct EffectPlan {
  RowKernel kernel;
  bool masked;       // reads the mask
  const Tile* tile;  // the pattern, or none
  bool pixel_buffer; // one of the effects that size pixel_buffer
};

EffectPlan PlanOf(FusedEffect effect) {
  switch (effect) {
  case FusedEffect::FillKeyColor: return {FillKeyRow, true, nullptr, false};
  case FusedEffect::ShadeCheckerboard: return {ShadeAllRow, false, &kCheckerboard, false};
  case FusedEffect::BlendEffectColor: return {BlendRow, true, nullptr, true};
  case FusedEffect::TintGray: return {TintRow, true, nullptr, true};
  case FusedEffect::ShadePattern0: return {ShadeRow, true, &kSparseShade, false};
  case FusedEffect::ShadePattern1: return {ShadeRow, true, &kCheckerboard, false};
  case FusedEffect::ShadePattern2: return {ShadeRow, true, &kDenseShade, false};
  case FusedEffect::DrawInverted: return {InvertRow, true, nullptr, false};
  case FusedEffect::DrawDisabled: return {nullptr, true, nullptr, false};
  case FusedEffect::DrawHalftoneShape: return {HalftoneRow, true, &kCheckerboard, false};
  }
  return {};
}

// The scratch buffer keeps the size its raster steps give it; nothing reads
// its content afterwards.
void SizePixelBuffer(int width, int height, int planes) {
  const int w4 = RoundUpTo4(width);
  pixel_buffer.resize(std::size_t(planes) * (std::size_t(w4) * (std::size_t(height) + 1) * 3 + 1));
}

void RunDisabled(const Region& region, const TransparencyRows& mask, Colours c) {
  const int w = region.width;
  const bool key_mode = mask_mode == -1;
  // Each row's mask lands one word in, after an all-ones word: read from the
  // start, it is the next row's "above", shifted one column right.
  std::vector<Word> rows[2] = {std::vector<Word>(std::size_t(w) + 1, ~Word(0)),
                               std::vector<Word>(std::size_t(w) + 1, ~Word(0))};
  for (int j = 0; j < region.height; ++j) {
    Word* row = region.Row(j);
    Word* t = rows[j & 1].data() + 1;
    if (key_mode) {
      DisabledKeyRow(row, t, rows[(j + 1) & 1].data(), w, c);
      continue;
    }
    mask.Fill(j, row, 0, w, t);
    DisabledRow(row, t, rows[(j + 1) & 1].data(), w, c);
  }
}

} // namespace

void UseFusedPaths(bool on) { fused_paths = on; }
bool FusedPathsOn() { return fused_paths; }
void UseRowsUpTo(RowKind widest) { widest_rows = widest; }
bool RowsInUse(RowKind kind) { return RowsOn(kind); }

std::vector<RowKind> RowKindsHere() {
  std::vector<RowKind> kinds;
  for (RowKind kind : {RowKind::Avx512, RowKind::Avx2, RowKind::Portable})
    if (MachineRuns(kind)) kinds.push_back(kind);
  return kinds;
}

const char* NameOf(RowKind kind) {
  switch (kind) {
  case RowKind::Portable: return "portable rows";
  case RowKind::Avx2: return "AVX2 rows";
  case RowKind::Avx512: return "AVX-512 rows";
  }
  return "?";
}

bool ApplyFused(FusedEffect effect, HDC dest_dc, int x, int y, int width, int height) {
  Region region;
  // Sizes the raster steps could not make their working bitmaps for draw nothing there.
  if (!fused_paths || width <= 0 || height <= 0 || !RegionOf(dest_dc, x, y, width, height, &region) ||
      !BitmapSizeAllowed(RoundUpTo4(width), height))
    return false;
  const EffectPlan plan = PlanOf(effect);
  RegionRows rows(region);
  // The mask is made from the region before any pixel changes.
  const TransparencyRows mask(width, height, rows, plan.masked && mask_mode != -1, WordOf(ToRgb(mask_color)));
  Colours c{WordOf(ToRgb(effect_color)), mask.colour(), 0, 0};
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
  if (effect == FusedEffect::TintGray && RowsOn(RowKind::Avx2)) {
    // In key mode the row tells the key colour itself.
    const bool edge_mode = mask_mode != -1;
    auto tint_rows = [&](const auto& tint) {
      for (int j = 0; j < height; ++j) {
        Word* row = region.Row(j);
        if (edge_mode) mask.Fill(j, row, 0, width, t.data());
        tint.Row(row, width, edge_mode ? t.data() : nullptr);
      }
    };
    if (RowsOn(RowKind::Avx512)) tint_rows(TintGrayRows512(c.effect, c.transparent));
    else tint_rows(TintGrayRowsWide(c.effect, c.transparent));
    return true;
  }
  const PatternRows pattern(plan.tile ? *plan.tile : kCheckerboard, plan.tile ? width : 0);
  const std::vector<Word> no_pattern(plan.tile ? 0 : std::size_t(width), 0);
  // Key mode leaves the mask to the kernel (no mask row).
  const bool key_mode = mask_mode == -1;
  for (int j = 0; j < height; ++j) {
    Word* row = region.Row(j);
    if (plan.masked && !key_mode) mask.Fill(j, row, 0, width, t.data());
    plan.kernel(row, plan.masked && key_mode ? nullptr : t.data(),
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
  RegionRows rows(source);
  const TransparencyRows mask(width, height, rows, mask_mode != -1, WordOf(ToRgb(mask_color)));
  SizePixelBuffer(width, height, 2);
  std::vector<Word> t(static_cast<std::size_t>(width));
  const bool edge_mode = mask_mode != -1;
  const auto vector_row = RowsOn(RowKind::Avx512) ? CrossFadeRow512
                          : RowsOn(RowKind::Avx2) ? CrossFadeRowWide
                                                  : nullptr;
  for (int j = 0; j < height; ++j) {
    const Word* s = source.Row(j);
    if (vector_row && !edge_mode) {
      vector_row(dest.Row(j), s, width, nullptr, mask.colour(), level);
      continue;
    }
    mask.Fill(j, s, 0, width, t.data());
    if (vector_row) vector_row(dest.Row(j), s, width, t.data(), 0, level);
    else CrossFadeRow(dest.Row(j), s, t.data(), width, level);
  }
  return true;
}

} // namespace DrawEffect::detail
