/*
 * Tests reading text files line by line through numbered channels, both on a FileChannels object
 * and through the free functions. The fixture writes exact bytes to a file, and the tests compare
 * the decoded lines with what those bytes should give. LastLine adds the line number, the raw
 * bytes and the columns that did not decode. The usual order is open, read until FileEof, close;
 * one test leaves that order on purpose.
 */
#include "platform/io/text_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace io {
namespace {

namespace fs = std::filesystem;

class TextFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::path(LN_TEST_BINARY_DIR) / "text_file" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  std::string Write(const std::string& bytes) {
    // The name is fixed, so a second Write in the same test replaces the first file.
    const std::string path = (dir_ / "s00").string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // Every line of the file, as the player reads it.
  std::vector<std::u16string> ReadAll(const std::string& bytes) {
    FileChannels channels;
    // EXPECT rather than ASSERT, which returns without a value and so needs a void function.
    EXPECT_TRUE(channels.FileOpen(1, Write(bytes)));
    // The cap of 100 lines turns an end of file that is not noticed into a failed comparison
    // instead of an endless loop.
    std::vector<std::u16string> lines;
    while (!channels.FileEof(1) && lines.size() < 100) lines.push_back(channels.LineInput(1));
    channels.FileClose(1);
    return lines;
  }
  fs::path dir_;
};

using Lines = std::vector<std::u16string>;

TEST_F(TextFileTest, LineEndsAndTheLastLine) {
  struct Case {
    const char* name;
    std::string bytes;
    Lines lines;
  };
  // A CR directly followed by LF is one end; otherwise each CR or LF counts alone. The mixed case
  // therefore gives a, two empty lines, b, and c, which needs no end. An end at the close of the
  // file starts no further line.
  const Case cases[] = {
      {"empty file", "", {}},
      {"CR LF", "8,a\r\n9,b\r\n", {u"8,a", u"9,b"}},
      {"lone CR", "a\rb\r", {u"a", u"b"}},
      {"lone LF", "a\nb\n", {u"a", u"b"}},
      {"mixed, last line without end", "a\r\n\r\rb\nc", {u"a", u"", u"", u"b", u"c"}},
      {"LF CR is two ends", "a\n\rb", {u"a", u"", u"b"}},
      {"one line end only", "\r\n", {u""}},
      {"blanks kept", "  x  \r\n", {u"  x  "}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadAll(c.bytes), c.lines) << c.name;
}

TEST_F(TextFileTest, DecodesCodePage932AndReplacesBadBytes) {
  // "8,セラン" then ASCII after a byte that is no character (0x80), a lead
  // byte with a bad trail (0x81 0x7F), and a lead byte cut off by the line end.
  const std::string bytes = "8,\x83\x5A\x83\x89\x83\x93\r\n"
                            "a\x80"
                            "b\x81\x7F"
                            "c\r\n"
                            "\x5C\xB1\x82\r\n"
                            "next";
  FileChannels channels;
  ASSERT_TRUE(channels.FileOpen(1, Write(bytes)));
  EXPECT_EQ(channels.LineInput(1), u"8,セラン");
  EXPECT_TRUE(channels.LastLine(1).bad_columns.empty());

  // Only the lead byte 0x81 is replaced; 0x7F cannot be its trail and is read as a character
  // itself.
  EXPECT_EQ(channels.LineInput(1), u"a\uFFFDb\uFFFD\x7F"
                                   u"c");
  const LineRecord& second = channels.LastLine(1);
  EXPECT_EQ(second.number, 2);
  // The literal is split because a hex escape takes in every hex digit after it, and b and c are
  // such digits.
  EXPECT_EQ(second.raw, "a\x80"
                        "b\x81\x7F"
                        "c");
  // Columns count from 0: a is 0, the bad byte 1, b 2 and the bad lead byte 3.
  EXPECT_EQ(second.bad_columns, (std::vector<int>{1, 3}));

  // Backslash stays a backslash; 0xB1 is a half-width katakana.
  EXPECT_EQ(channels.LineInput(1), u"\\\uFF71\uFFFD");
  // The lead byte 0x82 must not swallow the CR after it, or the line end would be missed.
  EXPECT_EQ(channels.LastLine(1).bad_columns, (std::vector<int>{2}));
  EXPECT_EQ(channels.LineInput(1), u"next");
  EXPECT_TRUE(channels.FileEof(1));
  EXPECT_EQ(channels.LastLine(1).number, 4);
}

TEST_F(TextFileTest, ChannelsOpenCloseAndMisuse) {
  FileChannels channels;
  EXPECT_FALSE(channels.FileOpen(1, (dir_ / "missing").string()));
  EXPECT_FALSE(channels.FileOpen(1, dir_.string())) << "a folder is no text file";
  EXPECT_FALSE(channels.IsOpen(1));
  EXPECT_TRUE(channels.FileEof(1)) << "a closed channel is at its end";
  EXPECT_EQ(channels.LineInput(1), u"");
  channels.FileClose(1); // closing a closed channel is harmless
  channels.FileClose(1);

  const std::string path = Write("one\r\ntwo");
  ASSERT_TRUE(channels.FileOpen(1, path));
  ASSERT_TRUE(channels.FileOpen(2, path));
  EXPECT_EQ(channels.LineInput(1), u"one");
  EXPECT_EQ(channels.LineInput(2), u"one") << "channels read independently";
  EXPECT_EQ(channels.LineInput(1), u"two");
  EXPECT_TRUE(channels.FileEof(1));
  EXPECT_EQ(channels.LineInput(1), u"") << "reading past the end gives nothing";
  // The read past the end did not count as a line.
  EXPECT_EQ(channels.LastLine(1).number, 2);

  ASSERT_TRUE(channels.FileOpen(1, path)) << "reopening starts again";
  // The number is 0 until the first line is read, even though the channel was not closed before
  // reopening.
  EXPECT_EQ(channels.LastLine(1).number, 0);
  EXPECT_EQ(channels.LineInput(1), u"one");
  channels.CloseAll();
  EXPECT_FALSE(channels.IsOpen(2));

  // The process-wide table behind the free functions.
  ASSERT_TRUE(FileOpen(1, path));
  EXPECT_EQ(LineInput(1), u"one");
  FileClose(1);
  EXPECT_TRUE(FileEof(1));
}

} // namespace
} // namespace io
