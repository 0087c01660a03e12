/*
 * Checks the table of ternary raster operations against itself: the postfix formula of each row is
 * evaluated to a truth-table byte, which must equal the row's index, and the row's AND and XOR
 * masks must give the same bit as RopBit for all inputs. The named codes are then tied to formulas
 * through the same evaluator.
 */
#include "platform/gdi/rop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gdi {
namespace {

// Evaluates a formula over all eight (p, s, d) at once: P, S and D as the
// truth-table bytes 0xF0, 0xCC and 0xAA. Returns -1 for a malformed formula.
int Evaluate(const std::string& formula) {
  // Operands are pushed and operators work on the top: "DSna" pushes 0xAA and 0xCC, turns 0xCC
  // into 0x33, and leaves 0x22.
  std::vector<unsigned> stack;
  for (char c : formula) {
    switch (c) {
    case 'P': stack.push_back(0xF0); break;
    case 'S': stack.push_back(0xCC); break;
    case 'D': stack.push_back(0xAA); break;
    case '0': stack.push_back(0x00); break;
    case '1': stack.push_back(0xFF); break;
    case 'n':
      if (stack.empty()) return -1;
      // The complement also sets the bits above the byte, so they are masked off.
      stack.back() = ~stack.back() & 0xFF;
      break;
    default: {
      if (stack.size() < 2) return -1;
      const unsigned b = stack.back();
      stack.pop_back();
      unsigned& a = stack.back();
      if (c == 'a') a &= b;
      else if (c == 'o') a |= b;
      else if (c == 'x') a ^= b;
      else return -1;
    }
    }
  }
  // Leftover operands, or none, mean a malformed formula.
  return stack.size() == 1 ? int(stack.back()) : -1;
}

TEST(RopTable, EveryRowAgreesWithItsCode) {
  for (unsigned index = 0; index < 256; ++index) {
    const RopEntry& e = kRopTable[index];
    EXPECT_EQ(Evaluate(e.formula), int(index)) << "formula " << e.formula << " of 0x" << std::hex << index;
    for (int p = 0; p < 2; ++p)
      for (int s = 0; s < 2; ++s)
        for (int d = 0; d < 2; ++d) {
          // Pattern and source pick one of four mask bits: p = 1, s = 0 gives bit 2.
          const int k = p << 1 | s;
          // For fixed p and s the result can only be 0, 1, d or not d, which one AND bit and one
          // XOR bit express. A plain source copy needs AND 0 everywhere and XOR set at k = 1 and
          // 3. The last & 1 drops the higher mask bits left by the shift.
          const bool reduced = ((d & (e.and_bits >> k)) ^ (e.xor_bits >> k)) & 1;
          ASSERT_EQ(reduced, RopBit(index, p, s, d)) << "0x" << std::hex << index << " at " << p << s << d;
        }
  }
}

TEST(RopTable, NamedCodesMeanTheirOperation) {
  struct Case {
    DWORD rop;
    const char* formula;
  };
  const Case cases[] = {{SRCCOPY, "S"},         {SRCAND, "SDa"},   {SRCPAINT, "SDo"}, {NOTSRCCOPY, "Sn"},
                        {DSTINVERT, "Dn"},      {PATCOPY, "P"},    {BLACKNESS, "0"},  {WHITENESS, "1"},
                        {DSTANDNOTSRC, "DSna"}, {SRCINVERT, "SDx"}};
  for (const Case& c : cases) EXPECT_EQ(RopIndex(c.rop), unsigned(Evaluate(c.formula))) << c.formula;
  EXPECT_TRUE(RopUsesSource(RopIndex(SRCAND)));
  EXPECT_FALSE(RopUsesSource(RopIndex(PATINVERT)));
  EXPECT_TRUE(RopUsesPattern(RopIndex(MERGECOPY)));
  EXPECT_FALSE(RopUsesPattern(RopIndex(SRCPAINT)));
}

} // namespace
} // namespace gdi
