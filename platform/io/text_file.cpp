#include "platform/io/text_file.h"

#include <cerrno>
#include <cstring>

#include "platform/codepage/cp932.h"

namespace io {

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
  last.text = codepage::Decode932(raw, &last.bad_columns);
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
