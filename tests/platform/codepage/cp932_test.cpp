#include <gtest/gtest.h>

#include "platform/codepage/cp932.h"

namespace codepage {
namespace {

struct RoundTrip {
  char16_t unit;
  const char* bytes;
};

TEST(CodePage932, RoundTripsEachKindOfCharacter) {
  const RoundTrip cases[] = {
      {u'A', "A"},         {u' ', " "},         {u'\\', "\\"},
      {u'ｱ', "\xB1"},      {u'ﾟ', "\xDF"}, // half-width katakana: one byte
      {u'漢', "\x8A\xBF"}, {u'▼', "\x81\xA5"},  {u'＠', "\x81\x97"},
      {u'＊', "\x81\x96"}, {u'ー', "\x81\x5B"}, {u'①', "\x87\x40"}, // NEC row 13
      {u'髙', "\xFB\xFC"},                                          // IBM extension, the last double-byte code
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << int(c.unit));
    EXPECT_EQ(Encode932Unit(c.unit), c.bytes);
    EXPECT_EQ(Decode932(c.bytes), std::u16string(1, c.unit));
  }
}

TEST(CodePage932, UnitsTheCodePageCannotHoldBecomeQuestionMarks) {
  for (char16_t unit : {u'\u00E9', char16_t(0xD83D) /* emoji, high half */, char16_t(0xDE00) /* low half */, u'\u20AC'})
    EXPECT_EQ(Encode932Unit(unit), "?") << std::hex << int(unit);
  // The encoder recovers after a failure.
  EXPECT_EQ(Encode932Unit(u'あ'), "\x82\xA0");
}

TEST(CodePage932, UndecodableBytesBecomeReplacementCharactersAndDecodingGoesOn) {
  // 0x81 0x7F: a lead byte whose follower is no trail byte; the follower stays.
  EXPECT_EQ(Decode932("a\x81\x7F"
                      "b"),
            u"a\uFFFD\u007Fb");
  // An unassigned lead-and-trail pair is one character.
  EXPECT_EQ(Decode932("\x85\x40z"), u"\uFFFDz");
  // Bytes that never start a character, and a lead byte cut off at the end.
  EXPECT_EQ(Decode932("\xA0\xFF"
                      "c\x82"),
            u"\uFFFD\uFFFDc\uFFFD");
}

TEST(CodePage932, DecodesLongTextAcrossBufferRefills) {
  std::string bytes;
  std::u16string expected;
  for (int i = 0; i < 1000; ++i) {
    bytes += "\x82\xA0x";
    expected += u"あx";
  }
  bytes += "\xFF";
  expected += u"\uFFFD";
  EXPECT_EQ(Decode932(bytes), expected);
  EXPECT_EQ(Decode932(""), u"");
}

TEST(CodePage932, EncodeIsTheInverseWhereTheCodePageHoldsTheText) {
  const std::u16string text = u"A\\セラン\uFF71①";
  EXPECT_EQ(Decode932(Encode932(text)), text);
  EXPECT_EQ(Encode932(u"a\u00e9\U0001F600"), "a???");
}

} // namespace
} // namespace codepage
