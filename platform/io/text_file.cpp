#include "platform/io/text_file.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace io {
namespace {

// One conversion descriptor per thread and direction: iconv_open is costly
// next to one short line, and a descriptor must not be shared between threads.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr); // back to the initial state
    return cd_;
  }

 private:
  iconv_t cd_;
};

} // namespace

std::u16string DecodeCodePage932(std::string_view bytes, std::vector<int>* bad_columns) {
  thread_local Converter converter("UTF-16LE", "CP932");
  std::u16string out;
  if (bad_columns) bad_columns->clear();
  const auto bad = [&] {
    if (bad_columns) bad_columns->push_back(int(out.size()));
    out.push_back(u'\uFFFD');
  };
  if (!converter.ok()) { // no CP932 module: keep ASCII, replace the rest
    for (char c : bytes) {
      if (static_cast<unsigned char>(c) < 0x80) out.push_back(char16_t(c));
      else bad();
    }
    return out;
  }
  iconv_t cd = converter.get();
  char* in = const_cast<char*>(bytes.data());
  size_t in_left = bytes.size();
  char16_t buffer[256];
  while (in_left > 0) {
    char* dst = reinterpret_cast<char*>(buffer);
    size_t dst_left = sizeof buffer;
    const size_t r = iconv(cd, &in, &in_left, &dst, &dst_left);
    const int err = errno;
    const size_t units = (sizeof buffer - dst_left) / sizeof(char16_t);
    for (size_t i = 0; i < units; ++i) {
      // UTF-16LE bytes, assembled so that the host's byte order does not matter.
      const auto* p = reinterpret_cast<const unsigned char*>(buffer + i);
      out.push_back(char16_t(p[0] | (p[1] << 8)));
    }
    if (r != static_cast<size_t>(-1)) break;
    if (err == E2BIG) continue;
    // EILSEQ: skip one byte and go on, so that a bad lead byte does not eat
    // the character after it. EINVAL: a lead byte at the very end.
    bad();
    ++in;
    --in_left;
  }
  return out;
}

std::string EncodeCodePage932(std::u16string_view text) {
  thread_local Converter converter("CP932", "UTF-16LE");
  std::string out;
  for (char16_t unit : text) {
    if (unit < 0x80) {
      out.push_back(char(unit));
      continue;
    }
    char src[2] = {char(unit & 0xFF), char(unit >> 8)};
    char dst[4];
    char* in = src;
    char* o = dst;
    size_t in_left = 2, out_left = sizeof dst;
    if (converter.ok() && iconv(converter.get(), &in, &in_left, &o, &out_left) != static_cast<size_t>(-1))
      out.append(dst, o);
    else
      out.push_back('?');
  }
  return out;
}

// ---- channels ------------------------------------------------------------------

struct FileChannels::Channel {
  std::FILE* file = nullptr;
  LineRecord last;
  ~Channel() {
    if (file) std::fclose(file);
  }
};

FileChannels::FileChannels() = default;
FileChannels::~FileChannels() = default;

bool FileChannels::FileOpen(int channel, const std::string& path) {
  FileClose(channel);
  if (path.find('\0') != std::string::npos) return false;
  std::FILE* file = std::fopen(path.c_str(), "rbe"); // e: close on exec
  if (!file) return false;
  // A directory opens on Linux but cannot be read: refuse it here, where the
  // caller can report a missing file.
  if (std::fgetc(file) == EOF && std::ferror(file)) {
    std::fclose(file);
    return false;
  }
  std::rewind(file);
  auto c = std::make_unique<Channel>();
  c->file = file;
  channels_[channel] = std::move(c);
  return true;
}

bool FileChannels::IsOpen(int channel) const { return channels_.count(channel) != 0; }

bool FileChannels::FileEof(int channel) {
  auto it = channels_.find(channel);
  if (it == channels_.end()) return true;
  std::FILE* f = it->second->file;
  const int c = std::fgetc(f);
  if (c == EOF) return true;
  std::ungetc(c, f);
  return false;
}

std::u16string FileChannels::LineInput(int channel) {
  auto it = channels_.find(channel);
  if (it == channels_.end()) return {};
  Channel& ch = *it->second;
  int c = std::fgetc(ch.file);
  if (c == EOF) return {}; // past the end: no line, and the count stays
  std::string raw;
  for (; c != EOF; c = std::fgetc(ch.file)) {
    if (c == '\n') break;
    if (c == '\r') {
      const int next = std::fgetc(ch.file);
      if (next != '\n' && next != EOF) std::ungetc(next, ch.file);
      break;
    }
    raw.push_back(char(c));
  }
  LineRecord& last = ch.last;
  ++last.number;
  last.text = DecodeCodePage932(raw, &last.bad_columns);
  last.raw = std::move(raw);
  return last.text;
}

void FileChannels::FileClose(int channel) { channels_.erase(channel); }

void FileChannels::CloseAll() { channels_.clear(); }

const LineRecord& FileChannels::LastLine(int channel) const {
  static const LineRecord kNone;
  auto it = channels_.find(channel);
  return it == channels_.end() ? kNone : it->second->last;
}

FileChannels& Channels() {
  static FileChannels channels;
  return channels;
}

bool FileOpen(int channel, const std::string& path) { return Channels().FileOpen(channel, path); }
bool FileEof(int channel) { return Channels().FileEof(channel); }
std::u16string LineInput(int channel) { return Channels().LineInput(channel); }
void FileClose(int channel) { Channels().FileClose(channel); }

} // namespace io
