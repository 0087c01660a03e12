// The glyph blend for one vector set, built once for each by each_set.h
// (hence no include guard); the arithmetic is told in glyph_rows.cpp, which
// gives Word, kRgb and GlyphLoops.
//
// Eight pixels a step in vector extensions; eight pixels with no coverage
// are left alone.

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

void Blend(Word* d, const std::uint8_t* coverage, int n, Word colour) {
  using Words4 = Vec<std::uint32_t, 16>;
  const Words8 low8 = Splat(colour & 0x00FF00FFu), high8 = Splat(colour >> 8 & 0x00FF00FFu);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t eight;
    std::memcpy(&eight, coverage + i, 8);
    if (eight == 0) continue;
    const std::uint8_t* p = coverage + i;
    const Words8 c{p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]};
    Store8(d + i, BlendWords(Load8(d + i), c, low8, high8));
  }
  // The rest straight from the rows, four and then one at a time: a padded
  // copy would be read back before its bytes have settled.
  if (i + 4 <= n) {
    const std::uint8_t* p = coverage + i;
    const Words4 c{p[0], p[1], p[2], p[3]};
    const Words4 low4 = Words4{} + (colour & 0x00FF00FFu), high4 = Words4{} + (colour >> 8 & 0x00FF00FFu);
    Store(d + i, BlendWords(Load<Words4>(d + i), c, low4, high4));
    i += 4;
  }
  for (; i < n; ++i) {
    const Word c = coverage[i];
    if (c == 0) continue;
    Word out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      Word v = (colour >> shift & 255) * c + (d[i] >> shift & 255) * (255 - c) + 128;
      out |= ((v + (v >> 8)) >> 8) << shift;
    }
    d[i] = out;
  }
}

void Fill(Word* d, int n, Word pixel) {
  const Words8 eight = Splat(pixel);
  int i = 0;
  for (; i + 8 <= n; i += 8) Store8(d + i, eight);
  for (; i < n; ++i) d[i] = pixel;
}

constexpr GlyphLoops kLoops = {Blend, Fill};
