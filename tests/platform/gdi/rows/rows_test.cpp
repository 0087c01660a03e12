// Every row kernel at every vector set this processor has, against its
// reference: random rows of every length around the vector sizes (and a few
// long ones), with and without a mask, random enlarged blocks, and the tint
// and the fade on every colour and channel pair.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/gdi/rop.h"
#include "platform/gdi/rows/enlarge_rows.h"
#include "platform/gdi/rows/equal_rows.h"
#include "platform/gdi/rows/fade_rows.h"
#include "platform/gdi/rows/mask_rows.h"
#include "platform/gdi/rows/raster_rows.h"
#include "platform/gdi/rows/tint_rows.h"
#include "platform/gdi/rows/transparent_rows.h"
#include "platform/gdi/rows/vector_set.h"

namespace gdi::rows {
namespace {

using Word = std::uint32_t;
using Words = std::vector<Word>;

constexpr Word kKey = 0xFF0080; // the key colour, and in the palette below

class RowsTest : public ::testing::Test {
protected:
  void TearDown() override { UseVectorSet(WidestVectorSet()); }

  // Random rows: colours mostly from a few (the key, white, black, one bit
  // off the key), some with their top byte set.
  Word Colour() {
    const Word palette[] = {kKey, kKey, 0xFFFFFF, 0, kKey ^ 1, 0x0C4DC8};
    const Word colour = rng_() % 3 ? palette[rng_() % 6] : rng_() & 0xFFFFFF;
    return rng_() % 4 ? colour : colour | rng_() << 24;
  }
  Words Pixels(std::size_t n) {
    Words out(n);
    for (Word& w : out) w = Colour();
    return out;
  }
  // All ones or zeros, as masks and patterns hold.
  Words Mask(std::size_t n) {
    Words out(n);
    for (Word& w : out) w = rng_() % 2 ? ~Word(0) : 0;
    return out;
  }
  std::mt19937 rng_{20270103};
};

// run(n) at each set, four times for every length 0 to 70 and once for a
// few long ones (the tint's 512-bit row takes its ties 1024 pixels at a time).
void EverySetAndLength(const std::function<void(int)>& run) {
  std::vector<int> lengths;
  for (int n = 0; n <= 70; ++n) lengths.insert(lengths.end(), 4, n);
  lengths.insert(lengths.end(), {127, 128, 129, 600, 1023, 1024, 1025, 2100});
  for (VectorSet set : VectorSetsHere()) {
    UseVectorSet(set);
    ASSERT_EQ(VectorSetInUse(), set);
    for (int n : lengths) {
      SCOPED_TRACE(::testing::Message() << NameOf(set) << ", " << n << " pixels");
      run(n);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

TEST_F(RowsTest, TheKnobSelectsEverySetTheProcessorHasTheDefaultOneIncluded) {
  const std::vector<VectorSet> sets = VectorSetsHere();
  ASSERT_FALSE(sets.empty());
  std::string names;
  for (VectorSet set : sets) names += std::string(names.empty() ? "" : ", ") + NameOf(set);
  std::printf("vector sets of this processor: %s\n", names.c_str()); // for the log of each run
  EXPECT_EQ(sets.front(), WidestVectorSet());
  EXPECT_EQ(sets.back(), VectorSet::kPortable);
  UseVectorSet(VectorSet::kAvx512); // never wider than the processor
  EXPECT_EQ(VectorSetInUse(), WidestVectorSet());
}

// Each raster operation's loop with the kernel of an operation of its kind,
// over runs of one to three rows evenly spaced either way up.
TEST_F(RowsTest, RasterRowsMatchTheGeneralEvaluation) {
  struct Kind {
    RowKind kind;
    unsigned index; // 256: a random one
  };
  const Kind kinds[] = {{RowKind::kCopy, 0xCC},   {RowKind::kAnd, 0x88},     {RowKind::kPaint, 0xEE},
                        {RowKind::kXor, 0x66},    {RowKind::kAndNot, 0x22},  {RowKind::kNotCopy, 0x33},
                        {RowKind::kInvert, 0x55}, {RowKind::kPatCopy, 0xF0}, {RowKind::kGeneral, 256}};
  auto check = [&]<class T>(int n, T mask, const Kind& k) {
    const unsigned index = k.index == 256 ? unsigned(rng_() % 256) : k.index;
    const int count = 1 + int(rng_() % 3), stride = n + int(rng_() % 3);
    const bool upside_down = rng_() % 2;
    std::vector<T> dest(std::size_t(count * stride) + 1), source(dest.size());
    for (T& v : dest) v = T(Colour() & mask);
    for (T& v : source) v = T(Colour() & mask);
    const T pattern = T(Colour() & mask);
    const RowArgs<T> args{MakeKernel<T>(index, pattern, mask), pattern, mask};
    RowRun run{count, std::ptrdiff_t(stride) * std::ptrdiff_t(sizeof(T)),
               (upside_down ? -1 : 1) * std::ptrdiff_t(stride) * std::ptrdiff_t(sizeof(T))};
    const T* s = RopUsesSource(index) ? source.data() + (upside_down ? (count - 1) * stride : 0) : nullptr;
    std::vector<T> want = dest;
    if constexpr (sizeof(T) == 4) {
      ColourRow(k.kind)(dest.data(), s, n, args, run);
      ReferenceColourRow()(want.data(), s, n, args, run);
    } else {
      MonoRow(k.kind)(dest.data(), s, n, args, run);
      ReferenceMonoRow()(want.data(), s, n, args, run);
    }
    ASSERT_EQ(dest, want) << "operation 0x" << std::hex << index << std::dec << ", " << count << " rows";
  };
  EverySetAndLength([&](int n) {
    for (const Kind& k : kinds) {
      check.operator()<u32>(n, u32(0xFFFFFF), k);
      check.operator()<u8>(n, u8(0xFF), k);
    }
  });
}

// The conversions between monochrome bits and colour words, and the mirrored copy.
TEST_F(RowsTest, BitAndMirrorRowsMatchTheirReferences) {
  const Word one = kKey, zero = 0x123456;
  EverySetAndLength([&](int n) {
    const int count = 1 + int(rng_() % 3), stride = n + 8;
    const RowRun run{count, std::ptrdiff_t(stride) * 4, std::ptrdiff_t(stride)};
    std::vector<u8> bits(std::size_t(count * stride));
    for (u8& b : bits) b = u8(rng_());
    const Words dest = Pixels(std::size_t(count * stride));
    using BitsRow = void (*)(u32*, const u8*, int, u32, u32, RowRun);
    const std::pair<BitsRow, BitsRow> combine[] = {
        {AndBits, ReferenceAndBits},
        {OrBits, ReferenceOrBits},
        {[](u32* d, const u8* b, int k, u32 o, u32 z, RowRun r) { ExpandBits(b, k, o, z, d, r); },
         [](u32* d, const u8* b, int k, u32 o, u32 z, RowRun r) { ReferenceExpandBits(b, k, o, z, d, r); }}};
    for (const auto& [fast, reference] : combine) {
      Words got = dest, want = dest;
      fast(got.data(), bits.data(), n, one, zero, run);
      reference(want.data(), bits.data(), n, one, zero, run);
      ASSERT_EQ(got, want) << count << " rows";
    }

    const int offset = int(rng_() % 8);
    const Words words = Pixels(std::size_t(count * stride));
    const RowRun pack_run{count, std::ptrdiff_t(stride), std::ptrdiff_t(stride) * 4};
    std::vector<u8> packed(std::size_t(count * stride) + 1, 0xA5), want_packed = packed;
    PackEquals(words.data(), n, kKey, offset, packed.data(), pack_run);
    ReferencePackEquals(words.data(), n, kKey, offset, want_packed.data(), pack_run);
    ASSERT_EQ(packed, want_packed) << "offset " << offset;

    const Words source = Pixels(std::size_t(count * stride));
    const RowRun mirror_run{count, std::ptrdiff_t(stride) * 4, std::ptrdiff_t(stride) * 4};
    Words got = dest, want = dest;
    const Word* last = source.data() + (n > 0 ? n - 1 : 0);
    ReverseCopy(got.data(), last, n, mirror_run);
    ReferenceReverseCopy(want.data(), last, n, mirror_run);
    ASSERT_EQ(got, want);
  });
}

TEST_F(RowsTest, MaskRowsMatchTheirReferences) {
  const MaskRow rows[] = {MaskRow::kFillKey, MaskRow::kShade,  MaskRow::kShadeAll,
                          MaskRow::kBlend,   MaskRow::kInvert, MaskRow::kHalftone};
  EverySetAndLength([&](int n) {
    const std::size_t size = std::size_t(n);
    const EffectColours c{Colour() & 0xFFFFFF, rng_() % 2 ? kKey : Colour() & 0xFFFFFF, Colour() & 0xFFFFFF,
                          Colour() & 0xFFFFFF};
    const Words dest = Pixels(size), mask = Mask(size), pattern = Mask(size);
    for (MaskRow row : rows)
      for (const Word* t : {mask.data(), static_cast<const Word*>(nullptr)}) {
        Words got = dest, want = dest;
        MaskRowOf(row)(got.data(), t, pattern.data(), n, c);
        ReferenceMaskRowOf(row)(want.data(), t, pattern.data(), n, c);
        ASSERT_EQ(got, want) << "row " << int(row) << (t ? " with a mask" : " with the key");
      }

    const Words above = Mask(size);
    Words got = dest, want = dest;
    DisabledRow(got.data(), mask.data(), above.data(), n, c);
    ReferenceDisabledRow(want.data(), mask.data(), above.data(), n, c);
    ASSERT_EQ(got, want) << "disabled";
    Words got_mask(size, 7), want_mask(size, 7);
    got = dest, want = dest;
    DisabledKeyRow(got.data(), got_mask.data(), above.data(), n, c);
    ReferenceDisabledKeyRow(want.data(), want_mask.data(), above.data(), n, c);
    ASSERT_EQ(got, want) << "disabled with the key";
    ASSERT_EQ(got_mask, want_mask) << "disabled with the key: the mask kept";
  });
}

// Colours whose grey level lies on a half come often (b 4, g 0, r 179 is
// 35.5 in exact sums but not in doubles), so every row meets ties.
TEST_F(RowsTest, TintAndFadeRowsMatchTheirReferences) {
  EverySetAndLength([&](int n) {
    const std::size_t size = std::size_t(n);
    Words dest = Pixels(size);
    for (Word& w : dest)
      if (rng_() % 4 == 0) w = 0xB30004 | (rng_() % 2 ? 0xFF000000 : 0);
    const Words source = Pixels(size), mask = Mask(size);
    const Word effect = rng_() % 3 ? Colour() & 0xFFFFFF : 0xFFFFFF;
    const int levels[] = {0, 1, 127, 128, 255, 256, int(rng_() % 257)};
    const int level = levels[rng_() % 7];
    for (const Word* t : {mask.data(), static_cast<const Word*>(nullptr)}) {
      Words got = dest, want = dest;
      TintGrayRows(effect, kKey).Row(got.data(), n, t);
      ReferenceTintGray(want.data(), n, t, effect, kKey);
      ASSERT_EQ(got, want) << "tint by " << std::hex << effect << (t ? " with a mask" : " with the key");
      got = dest, want = dest;
      CrossFadeRow(got.data(), source.data(), n, t, kKey, level);
      ReferenceCrossFadeRow(want.data(), source.data(), n, t, kKey, level);
      ASSERT_EQ(got, want) << "fade at level " << level << (t ? " with a mask" : " with the key");
    }
  });
}

TEST_F(RowsTest, TransparentAndEqualRowsMatchTheirReferences) {
  EverySetAndLength([&](int n) {
    const std::size_t size = std::size_t(n);
    const Words dest = Pixels(size), picture = Pixels(size + 1);
    const Word key = rng_() % 4 ? kKey : Colour() & 0xFFFFFF;
    Words got = dest, want = dest;
    DrawOpaque(got.data(), picture.data(), n, key);
    ReferenceDrawOpaque(want.data(), picture.data(), n, key);
    ASSERT_EQ(got, want) << "forward";
    got = dest, want = dest;
    const Word* last = picture.data() + (n > 0 ? n - 1 : 0);
    DrawOpaqueMirrored(got.data(), last, n, key);
    ReferenceDrawOpaqueMirrored(want.data(), last, n, key);
    ASSERT_EQ(got, want) << "mirrored";
    Words doubled(2 * size + 1, 7), want_doubled = doubled;
    DoubleColumns(picture.data(), n, doubled.data());
    ReferenceDoubleColumns(picture.data(), n, want_doubled.data());
    ASSERT_EQ(doubled, want_doubled) << "doubled";

    Words marks(size + 1, 7), want_marks = marks;
    MarkEqual(picture.data(), n, key, marks.data());
    ReferenceMarkEqual(picture.data(), n, key, want_marks.data());
    ASSERT_EQ(marks, want_marks) << "marked";
    // The bits past n must be cleared, and nothing past the last word written.
    const std::size_t words = (size + 63) / 64;
    std::vector<std::uint64_t> bits(words + 1, ~std::uint64_t(0)), want_bits = bits;
    EqualBits(picture.data(), n, key, bits.data());
    ReferenceEqualBits(picture.data(), n, key, want_bits.data());
    ASSERT_EQ(bits, want_bits) << "bits";
    for (int i = 0; i < n; ++i)
      ASSERT_EQ(bits[std::size_t(i) / 64] >> (i % 64) & 1, (picture[std::size_t(i)] & 0xFFFFFF) == key) << i;
  });
}

// Random blocks of every width to 70 (the runs of each set, the last one
// overlapping, the plain narrow blocks), at every scale to 5, from and into
// rows with padding: pixel-exact, and the padding and the rows past the
// block untouched. Width or height 0 writes nothing.
TEST_F(RowsTest, EnlargedBlocksMatchTheReferenceAndWriteNothingElse) {
  constexpr Word kUntouched = 0xDEADBEEF;
  for (VectorSet set : VectorSetsHere()) {
    UseVectorSet(set);
    for (int scale = 1; scale <= 5; ++scale)
      for (int width = 0; width <= 70; ++width)
        for (int height = 0; height <= 5; ++height) {
          SCOPED_TRACE(::testing::Message() << NameOf(set) << ", " << width << " x " << height << " at " << scale);
          const int src_stride = width + int(rng_() % 4), dst_width = width * scale;
          const int dst_stride = dst_width + int(rng_() % 4), dst_rows = height * scale + 1;
          const Words src = Pixels(std::size_t(src_stride) * std::size_t(height ? height : 1));
          Words got(std::size_t(dst_stride) * std::size_t(dst_rows), kUntouched), want = got;
          EnlargeBlock(src.data(), src_stride * 4, width, height, scale, got.data(), dst_stride * 4);
          ReferenceEnlargeBlock(src.data(), src_stride * 4, width, height, scale, want.data(), dst_stride * 4);
          ASSERT_EQ(got, want);
          for (int y = 0; y < dst_rows; ++y)
            for (int x = 0; x < dst_stride; ++x) {
              const std::size_t at = std::size_t(y) * std::size_t(dst_stride) + std::size_t(x);
              const bool inside = x < dst_width && y < height * scale;
              ASSERT_EQ(got[at], inside ? src[std::size_t(y / scale * src_stride + x / scale)] : kUntouched)
                  << x << ", " << y;
            }
        }
  }
}

// Every colour, in rows of 4096: the wide rows take the integer sum where it
// cannot be a tie, so all of them are checked; half the rows with a mask of
// zeros, half with a key in no pixel of the row.
TEST_F(RowsTest, TintGrayMatchesTheReferenceOnEveryColour) {
  constexpr int kW = 4096;
  for (VectorSet set : VectorSetsHere()) {
    UseVectorSet(set);
    SCOPED_TRACE(NameOf(set));
    const Words no_mask(kW, 0);
    Words got(kW), want(kW);
    for (Word row = 0; row < (1u << 24) / kW; ++row) {
      const Word key = ((row + 1) % 4096) * kW;
      for (Word i = 0; i < kW; ++i) got[i] = want[i] = row * kW + i;
      const Word* mask = row % 2 ? no_mask.data() : nullptr;
      TintGrayRows(0xFFFFFF, key).Row(got.data(), kW, mask);
      ReferenceTintGray(want.data(), kW, mask, 0xFFFFFF, key);
      ASSERT_TRUE(got == want) << "colours from " << std::hex << row * kW;
    }
  }
}

// Every pair of destination and source channel values at every level, in
// each of the three channels: pixel (i, j) holds blue i over 255 - j, green
// j over i and red i over j.
TEST_F(RowsTest, CrossFadeMatchesTheReferenceForEveryChannelPairAndLevel) {
  Words dest, source;
  for (Word j = 0; j < 256; ++j)
    for (Word i = 0; i < 256; ++i) {
      dest.push_back(i << 16 | j << 8 | i);
      source.push_back(j << 16 | i << 8 | (255 - j));
    }
  const int n = int(dest.size());
  for (VectorSet set : VectorSetsHere()) {
    UseVectorSet(set);
    SCOPED_TRACE(NameOf(set));
    for (int level = 0; level <= 256; ++level) {
      Words got = dest, want = dest;
      CrossFadeRow(got.data(), source.data(), n, nullptr, 0x010203, level); // a key in no source pixel
      ReferenceCrossFadeRow(want.data(), source.data(), n, nullptr, 0x010203, level);
      ASSERT_TRUE(got == want) << "level " << level;
      if (level == 128) {
        ASSERT_NE(got, dest); // the blend did change pixels
      }
    }
  }
}

} // namespace
} // namespace gdi::rows
