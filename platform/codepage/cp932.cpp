// glibc iconv. The message window converts one character at a time, so the
// descriptors are opened once per thread and reset after each use instead of
// reopened.
#include "platform/codepage/cp932.h"

#include <iconv.h>

#include <array>
#include <cerrno>

namespace codepage {
namespace {

class Converter {
public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  // Back to the initial shift state, also after a failed conversion.
  void Reset() { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }
  // Converts as much as it can; returns the iconv result and leaves errno set.
  size_t Convert(const char*& in, size_t& in_left, char*& out, size_t& out_left) {
    return iconv(cd_, const_cast<char**>(&in), &in_left, &out, &out_left);
  }

private:
  iconv_t cd_;
};

// UTF-16 in the machine's own byte order, so char16_t buffers pass as they are.
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr const char* kUtf16 = "UTF-16LE";
#else
constexpr const char* kUtf16 = "UTF-16BE";
#endif

Converter& Encoder() {
  thread_local Converter converter("CP932", kUtf16);
  return converter;
}

Converter& Decoder() {
  thread_local Converter converter(kUtf16, "CP932");
  return converter;
}

bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool IsTrailByte(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

} // namespace

std::string Encode932Unit(char16_t unit) {
  if (unit < 0x80) return std::string(1, char(unit));
  Converter& encoder = Encoder();
  if (!encoder.ok()) return "?";
  const char* in = reinterpret_cast<const char*>(&unit);
  size_t in_left = sizeof unit;
  std::array<char, 8> buffer{};
  char* out = buffer.data();
  size_t out_left = buffer.size();
  size_t result = encoder.Convert(in, in_left, out, out_left);
  encoder.Reset();
  // A lone surrogate is incomplete (EINVAL) or illegal (EILSEQ): both are "?".
  if (result == size_t(-1) || in_left != 0 || out == buffer.data()) return "?";
  return std::string(buffer.data(), out);
}

std::string Encode932(std::u16string_view text) {
  std::string out;
  for (char16_t unit : text) out += Encode932Unit(unit);
  return out;
}

std::u16string Decode932(std::string_view bytes, std::vector<int>* bad_columns) {
  std::u16string text;
  if (bad_columns) bad_columns->clear();
  const auto bad = [&] {
    if (bad_columns) bad_columns->push_back(int(text.size()));
    text.push_back(u'\uFFFD');
  };
  Converter& decoder = Decoder();
  if (!decoder.ok()) { // no CP932 module: keep ASCII, replace the rest
    for (char c : bytes) {
      if (static_cast<unsigned char>(c) < 0x80) text.push_back(char16_t(c));
      else bad();
    }
    return text;
  }
  text.reserve(bytes.size());
  std::array<char16_t, 256> buffer;
  const char* in = bytes.data();
  size_t in_left = bytes.size();
  while (in_left > 0) {
    char* out = reinterpret_cast<char*>(buffer.data());
    size_t out_left = sizeof buffer;
    size_t result = decoder.Convert(in, in_left, out, out_left);
    int error = errno;
    text.append(buffer.data(), reinterpret_cast<char16_t*>(out));
    if (result != size_t(-1) || error == E2BIG) continue;
    // An undecodable sequence: one replacement character for a lead byte and
    // its trail byte (an unassigned pair), or for the single bad byte.
    decoder.Reset();
    bad();
    size_t skip = 1;
    if (in_left >= 2 && IsLeadByte(static_cast<unsigned char>(in[0])) && IsTrailByte(static_cast<unsigned char>(in[1])))
      skip = 2;
    in += skip;
    in_left -= skip;
  }
  decoder.Reset();
  return text;
}

} // namespace codepage
