// Each way EqualBits can run against the plain rule, at every length around
// the vector and word sizes.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "draw/equal_bits.h"

namespace {

using DrawEffect::detail::EqualBitsWays;

TEST(EqualBits, EveryWayMarksThePixelsOfTheColourIgnoringTheTopByte) {
  std::mt19937 rng(20261224);
  constexpr std::uint32_t kColour = 0xFF0080;
  const std::vector<DrawEffect::detail::EqualBitsWay> ways = EqualBitsWays();
  ASSERT_FALSE(ways.empty());
  for (int n = 1; n <= 200; ++n) {
    std::vector<std::uint32_t> row(static_cast<std::size_t>(n));
    for (std::uint32_t& p : row) {
      const std::uint32_t top = rng() % 2 ? 0 : rng() << 24;
      p = top | (rng() % 3 ? kColour : kColour ^ (1u << (rng() % 24)));
    }
    const std::size_t words = (std::size_t(n) + 63) / 64;
    std::vector<std::uint64_t> expected(words, 0);
    for (int i = 0; i < n; ++i)
      if ((row[std::size_t(i)] & 0xFFFFFF) == kColour) expected[std::size_t(i) / 64] |= std::uint64_t(1) << (i % 64);
    for (std::size_t w = 0; w < ways.size(); ++w) {
      std::vector<std::uint64_t> bits(words + 1, ~std::uint64_t(0)); // the bits past n must be cleared
      ways[w](row.data(), n, kColour, bits.data());
      bits.pop_back();
      EXPECT_EQ(bits, expected) << "way " << w << ", " << n << " pixels";
    }
  }
}

} // namespace
