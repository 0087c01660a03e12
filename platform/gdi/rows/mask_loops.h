// The mask effects' rows for one vector set, built once for each by
// each_set.h (hence no include guard), eight pixels a step.
// mask_rows.cpp gives Word, kRgb and MaskLoops.

void FillKeyRow(Word* d, const Word* t, const Word* p, int n, EffectColours c) {
  // Only the destination is masked with rgb. The effect colour goes in as given, so its top byte
  // must already be clear.
  const Words8 e = Splat(c.effect), rgb = Splat(kRgb);
  EachEight(d, t, p, n, c.transparent,
            [&](Words8 dv, Words8 tv, Words8) GDI_ROWS_INLINE_LAMBDA { return Choose(tv, e, dv & rgb); });
}

void ShadeRow(Word* d, const Word* t, const Word* p, int n, EffectColours c) {
  const Words8 e = Splat(c.effect), rgb = Splat(kRgb);
  // With pattern and mask ORed, a 1 in either keeps the pixel, and the effect colour lands only
  // where both are 0.
  EachEight(d, t, p, n, c.transparent,
            [&](Words8 dv, Words8 tv, Words8 pv) GDI_ROWS_INLINE_LAMBDA { return Choose(pv | tv, dv & rgb, e); });
}

void ShadeAllRow(Word* d, const Word*, const Word* p, int n, EffectColours c) {
  // p also fills the mask's place: the lambda ignores that argument, so a null t from the caller
  // does no harm.
  const Words8 e = Splat(c.effect), rgb = Splat(kRgb);
  EachEightOf<false>(d, p, p, n, 0,
                     [&](Words8 dv, Words8, Words8 pv) GDI_ROWS_INLINE_LAMBDA { return Choose(pv, dv & rgb, e); });
}

void BlendRow(Word* d, const Word* t, const Word* p, int n, EffectColours c) {
  // The shift in the mean moves whole words, so each byte's lowest bit would land in the top bit
  // of the byte below; this mask drops it.
  const Words8 e = Splat(c.effect), rgb = Splat(kRgb), low7 = Splat(0x7F7F7Fu);
  EachEight(d, t, p, n, c.transparent, [&](Words8 dv, Words8 tv, Words8) GDI_ROWS_INLINE_LAMBDA {
    dv &= rgb;
    // Shared bits count in full and differing bits by half, so no byte can carry into the next.
    // For 200 and 101: 200 & 101 = 64, (200 ^ 101) >> 1 = 86, and the sum is 150, as 301 div 2.
    const Words8 mean = (dv & e) + (((dv ^ e) >> 1) & low7); // (c + e) div 2 in each byte
    return Choose(tv, dv, mean);
  });
}

void InvertRow(Word* d, const Word* t, const Word* p, int n, EffectColours c) {
  const Words8 rgb = Splat(kRgb);
  // The rgb mask comes after the choice because ~dv sets a clear top byte; one AND then serves
  // kept and inverted pixels alike.
  EachEight(d, t, p, n, c.transparent,
            [&](Words8 dv, Words8 tv, Words8) GDI_ROWS_INLINE_LAMBDA { return Choose(tv, dv, ~dv) & rgb; });
}

void HalftoneRow(Word* d, const Word* t, const Word* p, int n, EffectColours c) {
  const Words8 e = Splat(c.effect), rest = Splat(c.transparent), rgb = Splat(kRgb);
  EachEight(d, t, p, n, c.transparent, [&](Words8 dv, Words8 tv, Words8 pv) GDI_ROWS_INLINE_LAMBDA {
    // White under a pattern 1 is settled ahead of the mask, so it stays white even where the mask
    // calls it transparent.
    const Words8 white = Where((dv & rgb) == rgb);
    return Choose(white & pv, rgb, Choose(~tv & pv, e, rest));
  });
}

void DisabledMaskRow(Word* d, const Word* t, const Word* t_above, int n, EffectColours c) {
  const Words8 shadow = Splat(c.shadow), highlight = Splat(c.highlight);
  EachEightOf<false>(d, t, t_above, n, 0, [&](Words8 dv, Words8 tv, Words8 av) GDI_ROWS_INLINE_LAMBDA {
    return Choose(tv, Choose(av, dv, highlight), shadow);
  });
}

void DisabledFindingRow(Word* d, Word* t, const Word* t_above, int n, EffectColours c) {
  const Words8 shadow = Splat(c.shadow), highlight = Splat(c.highlight), rgb = Splat(kRgb), key = Splat(c.transparent);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    // The mask has to be taken from d before the store below overwrites the pixels. t is also
    // stored before t_above is loaded, so the two must be separate rows.
    const Words8 dv = Load8(d + i), tv = Where((dv & rgb) == key);
    Store8(t + i, tv);
    Store8(d + i, Choose(tv, Choose(Load8(t_above + i), dv, highlight), shadow));
  }
  for (; i < n; ++i) {
    const Word dv = d[i], tv = (dv & kRgb) == c.transparent ? ~Word(0) : 0, av = t_above[i];
    // The choice is made bit by bit, so t_above must hold all ones or all zeros in each word;
    // another value would mix the bits of dv and the highlight.
    t[i] = tv;
    d[i] = (tv & ((av & dv) | (~av & c.highlight))) | (~tv & c.shadow);
  }
}

// The six row functions share one signature, so two swapped entries would still compile and run
// the wrong effect.
constexpr MaskLoops kLoops = {
    {FillKeyRow, ShadeRow, ShadeAllRow, BlendRow, InvertRow, HalftoneRow}, DisabledMaskRow, DisabledFindingRow};
