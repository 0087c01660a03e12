// One chapter script from its UTF-8 source to what the player reads:
//   ln_encode_chapter <source.txt> <destination>
// code page 932, CR LF after every line. Lines starting with "#" are authors'
// notes and are left out. A line that code page 932 cannot hold stops the
// build, naming the file and line.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/codepage/cp932.h"
#include "platform/diag/diagnostics.h"
#include "platform/io/utf.h"

namespace {

// The line's bytes, or nothing when a character has no code in the code page
// (the codec writes "?" for those; a real "?" is its own code).
std::optional<std::string> ToCodePage932(const std::string& utf8) {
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
  // An editor's byte-order mark is no part of the first line.
  std::size_t start = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
  int number = 0;
  bool ok = true;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.front() == '#') continue;
    const std::optional<std::string> bytes = ToCodePage932(line);
    if (!bytes) {
      diag::Report(std::string(argv[1]) + ":" + std::to_string(number), "error", "the line does not fit code page 932");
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
