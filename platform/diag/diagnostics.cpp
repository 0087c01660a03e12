/*
 * Joins the parts of a report into one escaped line and hands it to the installed sink, or to
 * standard error when there is none. Escaped walks the bytes and relies on Utf8Length to tell
 * well-formed characters from stray bytes.
 */
#include "platform/diag/diagnostics.h"

#include <cstdio>
#include <utility>

namespace diag {
namespace {

Sink& CurrentSink() {
  // Built at first use, so a report made during static initialisation finds it ready.
  static Sink sink;
  return sink;
}

// Length of the well-formed UTF-8 sequence at s[i], or 0.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  std::size_t n = 0;
  // Bounds for the second byte. E0 and F0 raise the lower one against overlong forms; ED lowers
  // the upper one against surrogates, F4 against values past U+10FFFF.
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) n = 2;
  else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else return 0;
  // Must come before the reads below, which do no bounds check.
  if (i + n > s.size()) return 0;
  if (b(i + 1) < lo || b(i + 1) > hi) return 0;
  for (std::size_t k = 2; k < n; ++k)
    if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
  return n;
}

} // namespace

std::string Escaped(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\\') {
      out += "\\\\";
      ++i;
    } else if (c >= 0x20 && c < 0x7F) {
      out += char(c);
      ++i;
    } else if (const std::size_t n = c >= 0x80 ? Utf8Length(text, i) : 0; n != 0) {
      out.append(text.substr(i, n));
      i += n;
    } else {
      out += "\\x";
      // High half first: byte 0x1B becomes \x1B.
      out += kHex[c >> 4];
      out += kHex[c & 15];
      ++i;
    }
  }
  return out;
}

void Report(std::string_view where, std::string_view what, std::string_view why) {
  std::string line;
  for (std::string_view part : {where, what, why}) {
    if (part.empty()) continue;
    if (!line.empty()) line += ": ";
    line += Escaped(part);
  }
  if (const Sink& sink = CurrentSink()) {
    sink(line);
    return;
  }
  // Added after escaping, which would have turned it into \x0A.
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

void SetSink(Sink sink) { CurrentSink() = std::move(sink); }

} // namespace diag
