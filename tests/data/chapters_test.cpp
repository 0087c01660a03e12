// The chapter scripts as the build writes them: code page 932, CR LF line
// ends, the same text as their sources, and together every command of the
// script format.
#include "platform/codepage/cp932.h"
#include "platform/io/utf.h"
#include "script/syntax.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, not as an error, so callers check the
// content.
std::string ReadAll(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// The lines of a built chapter, split at CR LF only.
std::vector<std::string> CrLfLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    // Searching for the pair leaves a lone CR or LF inside its line, where Chapter can find and
    // report it.
    const std::size_t end = bytes.find("\r\n", start);
    // Text after the last CR LF still becomes a line, while a closing CR LF adds no empty one:
    // "A\r\nB\r\n" gives two lines.
    if (end == std::string::npos) {
      lines.push_back(bytes.substr(start));
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Returns the built chapter as UTF-16 lines without their line ends. The format checks sit here,
// so each test that loads a chapter repeats them.
std::vector<std::u16string> Chapter(int n) {
  const std::string bytes = ReadAll(fs::path(LN_APP_DIR) / "dat" / script::ChapterFileName(n));
  EXPECT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  std::vector<std::u16string> lines;
  for (const std::string& raw : CrLfLines(bytes)) {
    EXPECT_EQ(raw.find_first_of("\r\n"), std::string::npos) << "a lone line end";
    std::vector<int> bad;
    lines.push_back(codepage::Decode932(raw, &bad));
    // The line has already been added, so lines.size() is its number counted from 1.
    EXPECT_TRUE(bad.empty()) << "chapter " << n << " line " << lines.size() << " is not code page 932";
  }
  return lines;
}

TEST(Chapters, CodePage932WithTheSourcesText) {
  for (int n = 0; n <= 5; ++n) {
    std::vector<std::u16string> source;
    std::ifstream file(fs::path(LN_STORY_SOURCE_DIR) / (script::ChapterFileName(n) + ".txt"));
    for (std::string line; std::getline(file, line);) {
      // Blank lines and # notes are left out, so both lists line up index by index. A reported
      // line number therefore counts kept lines, not lines of the source file.
      if (!line.empty() && line[0] != '#') source.push_back(io::Utf8ToUtf16(line));
    }
    const std::vector<std::u16string> built = Chapter(n);
    // Stops on a mismatch, because the loop below indexes both lists up to built.size().
    ASSERT_EQ(built.size(), source.size()) << "chapter " << n;
    EXPECT_FALSE(built.empty());
    for (std::size_t i = 0; i < built.size(); ++i) {
      EXPECT_TRUE(built[i] == source[i]) << "chapter " << n << " line " << i + 1 << ": " << io::Utf16ToUtf8(built[i]);
    }
  }
}

TEST(Chapters, TogetherTheyUseEveryCommand) {
  // Holds bare command codes as well as codes with the kind of their number: a "4 -2" line adds
  // "4" and "4 negative".
  std::set<std::string> used;
  for (int n = 0; n <= 5; ++n) {
    for (const std::u16string& line : Chapter(n)) {
      const std::optional<char16_t> code = script::CommandCode(line);
      if (!code) continue;
      const std::string c(1, static_cast<char>(*code));
      used.insert(c);
      const std::u16string_view argument = script::Argument(line).text;
      if (c == "3" || c == "4" || (c >= "5" && c <= "7")) {
        const int value = script::ParseNumber(argument).value;
        // -1 is a kind of its own for command 3 only: "3 -1" adds "3 -1", but "5 -1" adds "5
        // negative". Zero adds " 0" and a positive number " n", so "7 12" adds "7 n".
        used.insert(c + (value < 0 ? (c == "3" && value == -1 ? " -1" : " negative") : value == 0 ? " 0" : " n"));
      }
      if (c == "8" || c == "9") {
        if (script::SplitMessage(argument).lines.size() == 4) used.insert("four rows");
      }
    }
  }
  // Command 6 is asked for with a positive number only, while 4, 5 and 7 must also appear with
  // zero and a negative one.
  for (const char* expected :
       {"0",   "1",   "2",   "3",   "4",   "5",          "6",          "7",   "8",   "9",
        "A",   "B",   "C",   "D",   "E",   "F",          "3 -1",       "3 0", "3 n", "4 negative",
        "4 0", "4 n", "5 n", "6 n", "7 n", "5 negative", "7 negative", "5 0", "7 0", "four rows"}) {
    EXPECT_EQ(used.count(expected), 1u) << expected;
  }
}

// Names are asked for in the prologue ("C") and in chapter 1 ("F"); a
// placeholder before its name request would show the default name instead.
TEST(Chapters, PlaceholdersOnlyAfterTheirNameRequest) {
  // Declared outside the chapter loop, so a name asked for in one chapter counts for all later
  // ones; the chapters must be visited in story order.
  bool first_named = false, second_named = false;
  for (int n = 0; n <= 5; ++n) {
    int number = 0;
    for (const std::u16string& line : Chapter(n)) {
      ++number;
      const std::optional<char16_t> code = script::CommandCode(line);
      // Updated before the checks, so a placeholder on the request's own line passes. A line
      // without a command code matches neither letter.
      first_named = first_named || code == u'C';
      second_named = second_named || code == u'F';
      if (!first_named) {
        EXPECT_EQ(line.find(script::kFirstHeroMark), std::u16string::npos) << n << ":" << number;
      }
      if (!second_named) {
        EXPECT_EQ(line.find(script::kSecondHeroMark), std::u16string::npos) << n << ":" << number;
      }
    }
    if (n == 0) {
      EXPECT_TRUE(first_named) << "the first hero is named in the prologue";
    }
    if (n == 1) {
      EXPECT_TRUE(second_named) << "the second hero is named in chapter 1";
    }
  }
}

// The build step itself: notes and a byte-order mark dropped, CR LF after
// every line, and a line that code page 932 cannot hold stops it by name.
TEST(EncodeChapter, WritesCrLfAndRefusesWhatTheCodePageLacks) {
  const fs::path folder = fs::path(LN_TEST_BINARY_DIR) / "encode";
  fs::create_directories(folder);
  auto run = [&](const std::string& source_text) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // command reads it.
    std::ofstream(folder / "source.txt", std::ios::binary) << source_text;
    // Without this, output from an earlier run would still be there and the check that a refused
    // source leaves no file would fail.
    fs::remove(folder / "out");
    const std::string command = std::string("\"") + LN_ENCODE_CHAPTER + "\" \"" + (folder / "source.txt").string() +
                                "\" \"" + (folder / "out").string() + "\" 2>\"" + (folder / "err").string() + "\"";
    return std::system(command.c_str());
  };
  // One source covers a byte-order mark ahead of a note, a CR LF line end, and a last line with no
  // line end. The two kept lines both come out with CR LF, and the three UTF-8 bytes of the kana
  // become 82 A0.
  ASSERT_EQ(run("\xEF\xBB\xBF# a note\n8 0 ,\xE3\x81\x82\r\nA"), 0);
  EXPECT_EQ(ReadAll(folder / "out"), "8 0 ,\x82\xA0\r\nA\r\n");

  EXPECT_NE(run("A\n8 0 ,\xF0\x9F\x8C\x99\n"), 0); // a crescent-moon emoji
  EXPECT_FALSE(fs::exists(folder / "out")) << "nothing half-written";
  // The bad character is on the second line, after one that encodes, so the message must carry the
  // source's line number, counted from 1.
  EXPECT_NE(ReadAll(folder / "err").find("source.txt:2: error: the line does not fit code page 932"), std::string::npos)
      << ReadAll(folder / "err");
}

} // namespace
