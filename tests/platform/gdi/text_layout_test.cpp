#include "platform/gdi/text_layout.h"

#include <gtest/gtest.h>

namespace gdi {
namespace {

// Every character 10 pixels wide, so widths read as character counts.
int Ten(char32_t) { return 10; }

std::vector<std::u32string> Lines(std::u32string_view text, std::int64_t width, LineBreaks breaks) {
  std::vector<std::u32string> out;
  for (const TextLine& line : LayoutLines(text, Ten, width, breaks)) {
    EXPECT_EQ(line.width, std::int64_t(line.end - line.begin) * 10);
    out.emplace_back(text.substr(line.begin, line.end - line.begin));
  }
  return out;
}

using V = std::vector<std::u32string>;

TEST(TextLayout, ExplicitLineEnds) {
  EXPECT_EQ(Lines(U"ab\r\ncd\ne\rf", 1000, LineBreaks::Explicit), (V{U"ab", U"cd", U"e", U"f"}));
  EXPECT_EQ(Lines(U"", 1000, LineBreaks::Explicit), (V{U""}));
  EXPECT_EQ(Lines(U"a\n\nb\n", 1000, LineBreaks::Explicit), (V{U"a", U"", U"b", U""}));
  // Without breaking, a long line stays whole.
  EXPECT_EQ(Lines(U"abc def ghi", 30, LineBreaks::Explicit), (V{U"abc def ghi"}));
  EXPECT_EQ(LayoutLines(U"a\r\nb", Ten, 1000, LineBreaks::None).size(), 1u);
}

TEST(TextLayout, WrapsAtSpacesAndBetweenCjkCharacters) {
  struct Case {
    std::u32string_view text;
    std::int64_t width;
    V lines;
  };
  const Case cases[] = {
      {U"abc def ghi", 70, {U"abc def", U"ghi"}},
      {U"abc def ghi", 69, {U"abc", U"def", U"ghi"}},
      {U"abc   def", 40, {U"abc", U"def"}},           // spaces at the wrap vanish
      {U"abcdefgh", 30, {U"abc", U"def", U"gh"}},     // a word wider than the line is cut
      {U"あいうえお", 20, {U"あい", U"うえ", U"お"}}, // anywhere between CJK characters
      {U"abあいcd", 30, {U"abあ", U"いcd"}},          // and between CJK and Latin
      {U"あい。う", 20, {U"あ", U"い。", U"う"}},     // "。" never starts a line
      {U"あ「い", 20, {U"あ", U"「い"}},              // "「" never ends one
      {U"x", 0, {U"x"}},                              // at least one character a line
      {U"ab\ncd ef", 20, {U"ab", U"cd", U"ef"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    EXPECT_EQ(Lines(c.text, c.width, LineBreaks::ExplicitAndWrap), c.lines);
  }
}

TEST(TextLayout, DecodesSurrogatePairsAndReplacesLoneHalves) {
  EXPECT_EQ(DecodeUtf16(u"a\U0001F600b"), U"a\U0001F600b");
  EXPECT_EQ(DecodeUtf16(u"\xD83Dx\xDE00"), U"\uFFFDx\uFFFD");
}

} // namespace
} // namespace gdi
