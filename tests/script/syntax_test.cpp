/*
 * Pins down how one script line is taken apart: command code, argument, numbers, message fields,
 * placeholders, preload lists and the file names built from numbers. The parsing tests feed UTF-16
 * literals straight to the functions, and bad input is expected back as an error value, a missing
 * flag or an empty optional next to whatever could still be read. ReplacePlaceholders works
 * differently: it edits a Message that SplitMessage has already filled. Offsets are checked as
 * well as texts, and they count from the start of the string passed in.
 */
#include "script/syntax.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace script {
namespace {

// ASCII as it is, every other code unit as \uXXXX, for failure messages.
std::string Printable(std::u16string_view text) {
  std::string out;
  char buffer[8];
  for (char16_t c : text) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(c));
      out += buffer;
    }
  }
  return out;
}

TEST(CommandCode, ExactlyTheSixteenCodes) {
  // The view leaves out the literal's terminating zero; looping over the bare array would try
  // U+0000 as a seventeenth code.
  for (char16_t c : std::u16string_view(u"0123456789ABCDEF")) {
    EXPECT_EQ(CommandCode(std::u16string(1, c) + u" x"), c);
  }
  // Skipped lines: empty, blanks, lower case, beyond F, signs, full-width forms.
  for (std::u16string_view line :
       {u"", u" 3 1", u"\t8 x", u"a", u"f", u"G", u"-1", u"+", u"\uFF10 1", u"\uFF21", u"\u3000A"}) {
    // The code has to be the very first unit. " 3 1" has none because leading blanks are not
    // skipped.
    EXPECT_EQ(CommandCode(line), std::nullopt) << Printable(line);
  }
}

TEST(Argument, SkipsAnySeparatorAndKeepsTheRestUnchanged) {
  // Unit 0 is the code and unit 1 the separator, whatever it is, so the text starts at index 2 and
  // keeps its trailing blank.
  EXPECT_EQ(Argument(u"8 1 a, b ").text, u"1 a, b ");
  EXPECT_EQ(Argument(u"3\u3000 12").text, u" 12"); // double-byte separator counts as one
  EXPECT_EQ(Argument(u"1:chime.wav").text, u"chime.wav");
  EXPECT_FALSE(Argument(u"3 5").missing);
  // A separator with nothing behind it counts as no argument, the same as a bare code or an empty
  // line.
  for (std::u16string_view line : {u"", u"3", u"3 "}) {
    const LineArgument arg = Argument(line);
    EXPECT_TRUE(arg.missing);
    EXPECT_TRUE(arg.text.empty());
  }
}

// One row of the table below. The value is compared only when the error is kNone, so the 0 in
// failing rows is a filler.
struct NumberCase {
  std::u16string_view text;
  NumberError error;
  int value;
};

TEST(ParseNumber, CasesTable) {
  // Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4, while 2.51 is past the half and
  // gives 3. The range is judged after rounding, so 32767.4 passes as 32767 but 32767.5 becomes
  // 32768 and is refused. Leading zeros do not count towards the size, and a sign must touch its
  // digits.
  const NumberCase cases[] = {
      {u"12", NumberError::kNone, 12},
      {u"  7\t", NumberError::kNone, 7},
      {u"\u30003\u3000", NumberError::kNone, 3},
      {u"-1", NumberError::kNone, -1},
      {u"+4", NumberError::kNone, 4},
      {u"007", NumberError::kNone, 7},
      {u"2.5", NumberError::kNone, 2},
      {u"3.5", NumberError::kNone, 4},
      {u"-2.5", NumberError::kNone, -2},
      {u"-0.5", NumberError::kNone, 0},
      {u"2.51", NumberError::kNone, 3},
      {u"2.4999", NumberError::kNone, 2},
      {u"2.50000", NumberError::kNone, 2},
      {u".5", NumberError::kNone, 0},
      {u"1.", NumberError::kNone, 1},
      {u"32767", NumberError::kNone, 32767},
      {u"32767.4", NumberError::kNone, 32767},
      {u"-32768", NumberError::kNone, -32768},
      {u"-32768.5", NumberError::kNone, -32768}, // the tie goes to the even 32768
      {u"000000000000000032767", NumberError::kNone, 32767},
      {u"32767.5", NumberError::kOutOfRange, 0},
      {u"32768", NumberError::kOutOfRange, 0},
      {u"-32769", NumberError::kOutOfRange, 0},
      {u"99999999999999999999", NumberError::kOutOfRange, 0},
      {u"", NumberError::kEmpty, 0},
      {u" \t\u3000", NumberError::kEmpty, 0},
      {u"abc", NumberError::kNotANumber, 0},
      {u"1e3", NumberError::kNotANumber, 0},
      {u"1 2", NumberError::kNotANumber, 0},
      {u"- 1", NumberError::kNotANumber, 0},
      {u"-", NumberError::kNotANumber, 0},
      {u".", NumberError::kNotANumber, 0},
      {u"1,5", NumberError::kNotANumber, 0},
      {u"0x10", NumberError::kNotANumber, 0},
      {u"\uFF11\uFF12", NumberError::kNotANumber, 0}, // full-width digits
      {u"\uFF0D1", NumberError::kNotANumber, 0},      // full-width minus
  };
  for (const NumberCase& c : cases) {
    const Number n = ParseNumber(c.text);
    // Names the row in any failure below, with blanks and full-width characters escaped so that
    // they can be told apart.
    SCOPED_TRACE(Printable(c.text));
    EXPECT_EQ(n.error, c.error);
    if (c.error == NumberError::kNone) {
      EXPECT_EQ(n.value, c.value);
    }
  }
}

// Drops the offsets so that a whole list of lines can be compared in one expectation.
std::vector<std::u16string> Lines(const Message& m) {
  std::vector<std::u16string> out;
  for (const MessageField& f : m.lines) out.push_back(f.text);
  return out;
}

TEST(SplitMessage, PositionSpeakerAndLines) {
  const Message m = SplitMessage(u"2:A,B,C");
  EXPECT_EQ(m.error, MessageError::kNone);
  EXPECT_EQ(m.position, 2);
  EXPECT_EQ(m.speaker.text, u"A");
  EXPECT_EQ(Lines(m), (std::vector<std::u16string>{u"B", u"C"}));
  // Counted over the whole argument "2:A,B,C", where C is unit 6, and not from the start of the
  // fields.
  EXPECT_EQ(m.lines[1].offset, 6u);
}

TEST(SplitMessage, EmptyFieldsKeepTheirRows) {
  // After the digit and separator come four fields: an empty speaker, then an empty line, "second"
  // and another empty line from the closing comma.
  const Message m = SplitMessage(u"0 ,,second,");
  EXPECT_EQ(m.position, 0);
  EXPECT_EQ(m.speaker.text, u"");
  EXPECT_EQ(Lines(m), (std::vector<std::u16string>{u"", u"second", u""}));
}

TEST(SplitMessage, NameOnlyAndBareDigit) {
  const Message name_only = SplitMessage(u"3 ミロウ");
  EXPECT_EQ(name_only.speaker.text, u"ミロウ");
  EXPECT_TRUE(name_only.lines.empty());
  // Two units are the least that is accepted; the speaker is then empty and there are no lines.
  const Message two = SplitMessage(u"1 ");
  EXPECT_EQ(two.error, MessageError::kNone);
  EXPECT_EQ(two.speaker.text, u"");
  EXPECT_TRUE(two.lines.empty());
}

TEST(SplitMessage, ErrorsStillHandBackTheFields) {
  EXPECT_EQ(SplitMessage(u"").error, MessageError::kTooShort);
  EXPECT_EQ(SplitMessage(u"1").error, MessageError::kTooShort);
  // The digit itself would be valid, but a text that is too short reports no position at all.
  EXPECT_EQ(SplitMessage(u"1").position, std::nullopt);
  // A bad position does not stop the split: speaker and lines are filled as usual beside the
  // error.
  const Message bad = SplitMessage(u"x N,text");
  EXPECT_EQ(bad.error, MessageError::kNoPosition);
  EXPECT_EQ(bad.position, std::nullopt);
  EXPECT_EQ(bad.speaker.text, u"N");
  EXPECT_EQ(Lines(bad), (std::vector<std::u16string>{u"text"}));
  EXPECT_EQ(SplitMessage(u"\uFF11 N,t").error, MessageError::kNoPosition); // full-width digit
}

TEST(ReplacePlaceholders, TwoPassesOverEveryField) {
  // ＠ stands for the first name passed and ＊ for the second, and each occurrence in a field is
  // replaced.
  Message m = SplitMessage(u"1 ＠,＊と＠,＠＠");
  ReplacePlaceholders(m, u"セラン", u"ミロウ");
  EXPECT_EQ(m.speaker.text, u"セラン");
  EXPECT_EQ(Lines(m), (std::vector<std::u16string>{u"ミロウとセラン", u"セランセラン"}));

  // A ＊ in the first name is replaced in the second pass; a ＠ in the second stays.
  Message nested = SplitMessage(u"1 ＊,＠");
  // The first pass turns ＠ into "a＊" and the second turns that ＊ into "b＠", which gives "ab＠".
  // Swapping the passes would change this result.
  ReplacePlaceholders(nested, u"a＊", u"b＠");
  EXPECT_EQ(nested.speaker.text, u"b＠");
  EXPECT_EQ(Lines(nested), (std::vector<std::u16string>{u"ab＠"}));
}

TEST(SplitPreloadList, FieldsWithOffsetsAndErrors) {
  const std::vector<PreloadField> f = SplitPreloadList(u"12,-45, 150,,x");
  // Has to be fatal, because the indexing below would run past the end of a shorter list.
  ASSERT_EQ(f.size(), 5u);
  EXPECT_EQ(f[0].number.value, 12);
  EXPECT_EQ(f[1].number.value, -45);
  EXPECT_EQ(f[2].number.value, 150);
  // The offset points at the blank before 150, although the number itself is read without it.
  EXPECT_EQ(f[2].offset, 7u);
  EXPECT_EQ(f[3].number.error, NumberError::kEmpty);
  EXPECT_EQ(f[4].number.error, NumberError::kNotANumber);
  EXPECT_EQ(f[4].offset, 13u);
  // An empty list has no fields, whereas nothing between two commas is a field with kEmpty.
  EXPECT_TRUE(SplitPreloadList(u"").empty());
  EXPECT_EQ(SplitPreloadList(u"5").size(), 1u);
}

TEST(FileNames, FormatsAndRanges) {
  // Numbers 0 to 39, 40 to 99 and then each full hundred up to 399 have their own prefix, and the
  // digits count from the start of the group: 45 is 45 - 40, so "oa05". Anything outside 0 to 399
  // gives an empty name.
  const std::pair<int, const char*> sprites[] = {
      {0, "ed00"},   {5, "ed05"},   {39, "ed39"},  {40, "oa00"},  {45, "oa05"},  {99, "oa59"},
      {100, "sr00"}, {150, "sr50"}, {199, "sr99"}, {200, "mw00"}, {299, "mw99"}, {300, "ob00"},
      {399, "ob99"}, {400, ""},     {32767, ""},   {-1, ""},
  };
  for (const auto& [n, name] : sprites) EXPECT_EQ(SpriteFileName(n), name) << n;
  EXPECT_EQ(BackgroundFileName(1), "back01");
  EXPECT_EQ(BackgroundFileName(123), "back123");
  // The zero padding applies to the digits after the minus sign, so -2 becomes "-02"; longer
  // numbers are never cut.
  EXPECT_EQ(BackgroundFileName(-2), "back-02");
  EXPECT_EQ(BackgroundFileName(-12), "back-12");
  EXPECT_EQ(EventPictureFileName(7), "sibent07");
  EXPECT_EQ(EventPictureFileName(-32768), "sibent-32768");
  EXPECT_EQ(ChapterFileName(0), "s00");
  EXPECT_EQ(ChapterFileName(5), "s05");
}

} // namespace
} // namespace script
