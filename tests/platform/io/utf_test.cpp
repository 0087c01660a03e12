#include "platform/io/utf.h"

#include <gtest/gtest.h>

namespace io {
namespace {

TEST(Utf, RoundTripsEveryPlaneAndReplacesWhatDoesNotDecode) {
  const std::u16string text = u"a\u00e9\u30bb\U0001F600\uFFFF";
  EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(text)), text);

  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  const Case cases[] = {
      {"\x80", u"\uFFFD"},     // stray continuation byte
      {"\xE3\x81", u"\uFFFD"}, // cut short at the end
      {"\xE3\x81"
       "A",
       u"\uFFFDA"},                    // cut short before ASCII: the ASCII survives
      {"\xC0\xAF", u"\uFFFD\uFFFD"},   // C0 is never a lead byte
      {"\xE0\x80\xAF", u"\uFFFD"},     // overlong
      {"\xED\xA0\x80", u"\uFFFD"},     // an encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD"}, // above U+10FFFF
      {"\xFF"
       "b",
       u"\uFFFDb"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.utf8.size();

  EXPECT_EQ(Utf16ToUtf8(u"x\xD800y"), "x\xEF\xBF\xBDy"); // lone high surrogate
  EXPECT_EQ(Utf16ToUtf8(u"\xDC00"), "\xEF\xBF\xBD");     // lone low surrogate
}

} // namespace
} // namespace io
