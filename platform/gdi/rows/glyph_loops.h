// The glyph blend for one vector set, built once for each by each_set.h
// (hence no include guard); the arithmetic is told in glyph_rows.cpp, which
// gives Word, kRgb and GlyphLoops.
//
// Eight pixels a step in vector extensions; eight pixels with no coverage
// are left alone (or given the ground), and a whole block is one call.

// Two channels a word, one in each 16-bit half: blue and red, then green
// over a clear top byte. W: a vector of words, eight or four.
template <class W>
GDI_ROWS_INLINE W BlendWords(W d, W c, W text_low, W text_high) {
  using Halves = Vec<std::uint16_t, int(sizeof(W))>;
  const W halves = W{} + 0x00FF00FFu, both = c | c << 16;
  const Halves cover = (Halves)both, rest = (Halves)(halves - both);
  auto blend = [=](W dw, W tw) GDI_ROWS_INLINE_LAMBDA {
    Halves v = (Halves)tw * cover + (Halves)(dw & halves) * rest + 128;
    v = (v + (v >> 8)) >> 8;
    return (W)v;
  };
  return blend(d, text_low) | blend(d >> 8, text_high) << 8;
}

// Over a ground of one colour each half is ground * 255 + (text - ground)
// * c, one product in place of two: exact in 16 bits, since the sum is.
template <class W>
struct OverGround {
  W base_low, step_low, base_high, step_high;
};
template <class W>
GDI_ROWS_INLINE OverGround<W> OverGroundOf(Word colour, Word ground) {
  using Halves = Vec<std::uint16_t, int(sizeof(W))>;
  const W t_low = W{} + (colour & 0x00FF00FFu), t_high = W{} + (colour >> 8 & 0x00FF00FFu);
  const W g_low = W{} + (ground & 0x00FF00FFu), g_high = W{} + (ground >> 8 & 0x00FF00FFu);
  return {(W)((Halves)g_low * 255 + 128), (W)((Halves)t_low - (Halves)g_low), (W)((Halves)g_high * 255 + 128),
          (W)((Halves)t_high - (Halves)g_high)};
}
template <class W>
GDI_ROWS_INLINE W BlendOverGround(W c, const OverGround<W>& o) {
  using Halves = Vec<std::uint16_t, int(sizeof(W))>;
  const Halves cover = (Halves)(c | c << 16);
  auto blend = [=](W base, W step) GDI_ROWS_INLINE_LAMBDA {
    Halves v = (Halves)base + (Halves)step * cover;
    v = (v + (v >> 8)) >> 8;
    return (W)v;
  };
  return blend(o.base_low, o.step_low) | blend(o.base_high, o.step_high) << 8;
}

// Eight coverage bytes as words (one vpmovzxbd where the set has AVX2).
GDI_ROWS_INLINE Words8 CoverageWords(const std::uint8_t* p) {
#if defined(GDI_ROWS_AVX2) || defined(GDI_ROWS_AVX512)
  return (Words8)_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
#else
  return Words8{p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]};
#endif
}

// One row of each block call; the tails straight from the rows, four and
// then one at a time: a padded copy would be read back before its bytes
// have settled. kOverGround: the row is `ground` before the blend, and is
// not read.
template <bool kOverGround>
GDI_ROWS_INLINE void BlendRow(Word* d, const std::uint8_t* coverage, int n, Word colour, Word ground) {
  using Words4 = Vec<std::uint32_t, 16>;
  const Words8 low8 = Splat(colour & 0x00FF00FFu), high8 = Splat(colour >> 8 & 0x00FF00FFu), ground8 = Splat(ground);
  const OverGround<Words8> over8 = OverGroundOf<Words8>(colour, ground);
  int i = 0;
  auto eight_at = [&](int at) GDI_ROWS_INLINE_LAMBDA {
    std::uint64_t eight;
    std::memcpy(&eight, coverage + at, 8);
    if (eight == 0) {
      if constexpr (kOverGround) Store8(d + at, ground8);
      return;
    }
    const Words8 c = CoverageWords(coverage + at);
    if constexpr (kOverGround) Store8(d + at, BlendOverGround(c, over8));
    else Store8(d + at, BlendWords(Load8(d + at), c, low8, high8));
  };
#if defined(GDI_ROWS_AVX512)
  if constexpr (kOverGround) {
    // Sixteen a step over a ground, the last sixteen overlapping.
    using Words16 = Vec<std::uint32_t, 64>;
    const OverGround<Words16> over16 = OverGroundOf<Words16>(colour, ground);
    const Words16 ground16 = Words16{} + ground;
    auto sixteen_at = [&](int at) GDI_ROWS_INLINE_LAMBDA {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coverage + at));
      if (_mm_testz_si128(bytes, bytes)) Store(d + at, ground16);
      else Store(d + at, BlendOverGround((Words16)_mm512_cvtepu8_epi32(bytes), over16));
    };
    if (n >= 16) {
      for (; i + 16 <= n; i += 16) sixteen_at(i);
      if (i < n) sixteen_at(n - 16);
      return;
    }
  }
#endif
  for (; i + 8 <= n; i += 8) eight_at(i);
  // Over a ground nothing is read, so the last eight may overlap those before.
  if (kOverGround && i < n && n >= 8) {
    eight_at(n - 8);
    return;
  }
  if (i + 4 <= n) {
    const std::uint8_t* p = coverage + i;
    const Words4 c{p[0], p[1], p[2], p[3]};
    const Words4 low4 = Words4{} + (colour & 0x00FF00FFu), high4 = Words4{} + (colour >> 8 & 0x00FF00FFu);
    const Words4 dest = kOverGround ? Words4{} + ground : Load<Words4>(d + i);
    Store(d + i, BlendWords(dest, c, low4, high4));
    i += 4;
  }
  for (; i < n; ++i) {
    const Word c = coverage[i];
    const Word dest = kOverGround ? ground : d[i];
    if (c == 0) {
      d[i] = dest;
      continue;
    }
    Word out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      Word v = (colour >> shift & 255) * c + (dest >> shift & 255) * (255 - c) + 128;
      out |= ((v + (v >> 8)) >> 8) << shift;
    }
    d[i] = out;
  }
}

GDI_ROWS_INLINE Word* RowOf(const PixelBlock& d, int y) {
  return reinterpret_cast<Word*>(reinterpret_cast<unsigned char*>(d.first) + y * d.stride_bytes);
}

void Blend(PixelBlock d, CoverageRows coverage, Word colour) {
  for (int y = 0; y < d.height; ++y)
    BlendRow<false>(RowOf(d, y), coverage.first + y * coverage.stride, d.width, colour, 0);
}

void PaintOverGround(PixelBlock d, CoverageRows coverage, Word colour, Word ground) {
  for (int y = 0; y < d.height; ++y)
    BlendRow<true>(RowOf(d, y), coverage.first + y * coverage.stride, d.width, colour, ground);
}

void Fill(PixelBlock d, Word pixel) {
  const Words8 eight = Splat(pixel);
  for (int y = 0; y < d.height; ++y) {
    Word* row = RowOf(d, y);
    int i = 0;
    for (; i + 8 <= d.width; i += 8) Store8(row + i, eight);
    if (i < d.width && d.width >= 8) Store8(row + d.width - 8, eight); // the last eight overlapping
    else
      for (; i < d.width; ++i) row[i] = pixel;
  }
}

bool AllOf(const Word* first, std::ptrdiff_t stride_bytes, int width, int height, Word pixel) {
  const Words8 eight = Splat(pixel);
  for (int y = 0; y < height; ++y) {
    const Word* row = reinterpret_cast<const Word*>(reinterpret_cast<const unsigned char*>(first) + y * stride_bytes);
    Words8 differ{};
    int i = 0;
    for (; i + 8 <= width; i += 8) differ |= Load8(row + i) ^ eight;
    if (i < width && width >= 8) { // the last eight overlapping
      differ |= Load8(row + width - 8) ^ eight;
      i = width;
    }
    std::uint64_t lanes[4];
    std::memcpy(lanes, &differ, sizeof lanes);
    std::uint64_t rest = lanes[0] | lanes[1] | lanes[2] | lanes[3];
    for (; i < width; ++i) rest |= row[i] ^ pixel;
    if (rest != 0) return false;
  }
  return true;
}

constexpr GlyphLoops kLoops = {Blend, PaintOverGround, Fill, AllOf};
