/*
 * Pins down the text of diagnostic lines: how Report joins its parts and how Escaped makes bytes
 * printable.
 */
#include "platform/diag/diagnostics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Diagnostics, OneLineWithTheEmptyPartsLeftOut) {
  std::vector<std::string> lines;
  diag::SetSink([&](const std::string& l) { lines.push_back(l); });
  diag::Report("dat/s00:3", "picture img/back01", "the file is missing");
  diag::Report("", "settings", "");
  diag::Report("a", "", "why");
  // The sink holds a reference to the local lines, so it must be removed before the test returns.
  diag::SetSink({});
  EXPECT_EQ(lines,
            (std::vector<std::string>{"dat/s00:3: picture img/back01: the file is missing", "settings", "a: why"}));
}

TEST(Diagnostics, ControlBytesAndBrokenUtf8AreEscaped) {
  // Backslashes are doubled so that an escape in the output cannot be mistaken for the same
  // characters in the input. The last case passes its length because a plain literal would end at
  // the zero byte.
  struct Case {
    std::string in, out;
  } cases[] = {
      {"plain text", "plain text"},
      {"\x1b[31mred", "\\x1B[31mred"},
      {"line\nbreak\r", "line\\x0Abreak\\x0D"},
      {"back\\slash", "back\\\\slash"},
      {"\x7f", "\\x7F"},
      {"鐘の音", "鐘の音"},
      {"\x82\xa0", "\\x82\\xA0"},          // code page 932, not UTF-8
      {"\xe9\x90", "\\xE9\\x90"},          // cut sequence
      {"\xed\xa0\x80", "\\xED\\xA0\\x80"}, // a surrogate
      {std::string("a\0b", 3), "a\\x00b"},
  };
  for (const Case& c : cases) EXPECT_EQ(diag::Escaped(c.in), c.out) << c.in;
}

} // namespace
