// One chapter script from its UTF-8 source to what the player reads:
//   ln_encode_chapter <source.txt> <destination>
// code page 932, CR LF after every line. Lines starting with "#" are authors'
// notes and are left out (script/chapter_source.h: the checker maps line
// numbers back by the same rule). A line that code page 932 cannot hold stops the
// build, naming the file and line.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "platform/codepage/cp932.h"
#include "platform/diag/diagnostics.h"
#include "platform/io/utf.h"
#include "script/chapter_source.h"

namespace {

// The line's bytes, or nothing when a character has no code in the code page
// (the codec writes "?" for those; a real "?" is its own code).
std::optional<std::string> ToCodePage932(std::string_view utf8) {
  std::string out;
  for (char16_t unit : io::Utf8ToUtf16(utf8)) {
    const std::string bytes = codepage::Encode932Unit(unit);
    if (bytes == "?" && unit != u'?') return std::nullopt;
    out += bytes;
  }
  return out;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    diag::Report("ln_encode_chapter", "usage: ln_encode_chapter <source.txt> <destination>");
    return 2;
  }
  std::ifstream source(argv[1], std::ios::binary);
  if (!source) {
    diag::Report(argv[1], "cannot read the file");
    return 1;
  }
  const std::string text(std::istreambuf_iterator<char>(source), {});
  std::string encoded;
  bool ok = true;
  // The checker maps line numbers back to the source by this same rule.
  for (const script::SourceLine& line : script::KeptSourceLines(text)) {
    const std::optional<std::string> bytes = ToCodePage932(line.text);
    if (!bytes) {
      diag::Report(std::string(argv[1]) + ":" + std::to_string(line.number),
                   "error: the line does not fit code page 932");
      ok = false;
      continue;
    }
    encoded += *bytes + "\r\n";
  }
  if (!ok) return 1;
  const std::string temporary = std::string(argv[2]) + ".tmp";
  std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
  out.write(encoded.data(), static_cast<std::streamsize>(encoded.size()));
  out.close();
  if (!out || std::rename(temporary.c_str(), argv[2]) != 0) {
    diag::Report(argv[2], "cannot write the file");
    return 1;
  }
  return 0;
}
