// The enlargement for one vector set, built once for each by each_set.h
// (hence no include guard); enlarge_rows.cpp gives Word, EnlargeLoops,
// RowAt and PlainBlock.
//
// Scales 2, 3 and 4: a run of L source pixels is widened in registers into
// S vectors of L and each is stored straight into the S rows of its band.
// A row's last run ends at its last pixel, overlapping the run before
// rather than leaving a tail: it writes those pixels again, with the same
// values. (Masked stores of the tail alone, tried with 512-bit vectors,
// came out slower.) Blocks under four pixels wide, and the other scales,
// go plain.

#if defined(GDI_ROWS_AVX512)
constexpr int kWidestRun = 16;
#elif defined(GDI_ROWS_AVX2)
constexpr int kWidestRun = 8;
#else
constexpr int kWidestRun = 4; // the default set's 128-bit vectors
#endif

// Part P of L source pixels at scale S: its lane j is pixel (P * L + j) / S.
template <int S, int P, class V, std::size_t... J>
GDI_ROWS_INLINE V PartOf(V v, std::index_sequence<J...>) {
  return __builtin_shufflevector(v, v, int((std::size_t(P) * sizeof...(J) + J) / S)...);
}

// Source pixels x .. x + L - 1 into each of the S rows from `first`, from
// destination pixel S * x on.
template <int S, int L, std::size_t... P>
GDI_ROWS_INLINE void WidenRun(const Word* in, int x, Word* first, std::ptrdiff_t dst_stride,
                              std::index_sequence<P...>) {
  using V = Vec<Word, int(sizeof(Word)) * L>;
  const V v = Load<V>(in + x);
  const V parts[] = {PartOf<S, int(P)>(v, std::make_index_sequence<L>())...};
  auto row = [&](int k) GDI_ROWS_INLINE_LAMBDA {
    Word* out = RowAt(first, dst_stride, k) + std::ptrdiff_t(x) * S;
    (Store(out + int(P) * L, parts[P]), ...);
  };
  (row(int(P)), ...); // S rows, as many as parts
}

// Pixels x .. width - 1, fewer than L, as the run ending at the row's last
// pixel; the narrowest run that holds them, so as few pixels as may be are
// written twice.
template <int S, int L>
GDI_ROWS_INLINE void WidenLast(const Word* in, int x, int width, Word* first, std::ptrdiff_t dst_stride) {
  if constexpr (L > 4)
    if (width - x <= L / 2) return WidenLast<S, L / 2>(in, x, width, first, dst_stride);
  WidenRun<S, L>(in, width - L, first, dst_stride, std::make_index_sequence<S>());
}

// Every row of the block, at least L pixels wide.
template <int S, int L>
void WidenBlock(const Word* src, std::ptrdiff_t src_stride, int width, int height, Word* dst,
                std::ptrdiff_t dst_stride) {
  for (int y = 0; y < height; ++y) {
    const Word* in = RowAt(src, src_stride, y);
    Word* first = RowAt(dst, dst_stride, std::ptrdiff_t(y) * S);
    int x = 0;
    for (; x + L <= width; x += L) WidenRun<S, L>(in, x, first, dst_stride, std::make_index_sequence<S>());
    if (x < width) WidenLast<S, L>(in, x, width, first, dst_stride);
  }
}

// Runs as wide as the set's vectors, halved for a narrower block.
template <int S, int L = kWidestRun>
void WidenBlockOf(const Word* src, std::ptrdiff_t src_stride, int width, int height, Word* dst,
                  std::ptrdiff_t dst_stride) {
  if (width >= L) WidenBlock<S, L>(src, src_stride, width, height, dst, dst_stride);
  else if constexpr (L > 4) WidenBlockOf<S, L / 2>(src, src_stride, width, height, dst, dst_stride);
  else PlainBlock(src, src_stride, width, height, S, dst, dst_stride);
}

void Block(const Word* src, std::ptrdiff_t src_stride, int width, int height, int scale, Word* dst,
           std::ptrdiff_t dst_stride) {
  switch (scale) {
  case 2: WidenBlockOf<2>(src, src_stride, width, height, dst, dst_stride); break;
  case 3: WidenBlockOf<3>(src, src_stride, width, height, dst, dst_stride); break;
  case 4: WidenBlockOf<4>(src, src_stride, width, height, dst, dst_stride); break;
  default: PlainBlock(src, src_stride, width, height, scale, dst, dst_stride); break;
  }
}

constexpr EnlargeLoops kLoops = {Block};
