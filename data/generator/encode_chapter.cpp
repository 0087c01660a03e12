// One chapter script from its UTF-8 source to what the player reads:
//   ln_encode_chapter <source.txt> <destination>
// code page 932, CR LF after every line. Lines starting with "#" are authors'
// notes and are left out (script/chapter_source.h: the checker maps line
// numbers back by the same rule). A line that code page 932 cannot hold stops the
// build, naming the file and line.
#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/diag/diagnostics.h"
#include "script/chapter_source.h"

namespace {

std::optional<std::string> ToCodePage932(iconv_t cd, const std::string& utf8) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::string in = utf8, out(utf8.size() * 2 + 8, '\0');
  char* src = in.data();
  char* dst = out.data();
  std::size_t src_left = in.size(), dst_left = out.size();
  if (iconv(cd, &src, &src_left, &dst, &dst_left) == static_cast<std::size_t>(-1)) return std::nullopt;
  out.resize(out.size() - dst_left);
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
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    diag::Report("ln_encode_chapter", "the C library has no code page 932 converter");
    return 1;
  }
  std::string encoded;
  bool ok = true;
  // The checker maps line numbers back to the source by this same rule.
  for (const script::SourceLine& line : script::KeptSourceLines(text)) {
    const std::optional<std::string> bytes = ToCodePage932(cd, std::string(line.text));
    if (!bytes) {
      diag::Report(std::string(argv[1]) + ":" + std::to_string(line.number),
                   "error: the line does not fit code page 932");
      ok = false;
      continue;
    }
    encoded += *bytes + "\r\n";
  }
  iconv_close(cd);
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
