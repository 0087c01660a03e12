/*
 * Reads code page 932 text as UTF-16 lines, with one open file per channel number. Opening puts a
 * Channel in the map, line and end-of-file reads draw on its byte-counting Get and Unget, and each
 * line's details stay in its LineRecord for LastLine. Erasing a map entry destroys the Channel,
 * which closes its file. The free functions at the end forward to one shared table, and nothing
 * here takes a lock.
 */
#include "platform/io/text_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/codepage/cp932.h"
#include "platform/diag/diagnostics.h"
#include "platform/io/limits.h"
#include "platform/io/read_file.h"

namespace io {

// ---- channels ------------------------------------------------------------------

struct FileChannels::Channel {
  std::FILE* file = nullptr;
  std::string path;
  std::size_t left = 0; // bytes still allowed to be read: a file may grow under us
  LineRecord last;
  int Get() {
    if (left == 0) return EOF;
    const int c = std::fgetc(file);
    if (c != EOF) --left;
    return c;
  }
  // Restores the byte to the budget too, so a peek costs nothing. Never pass EOF: ungetc would
  // ignore it but left would still grow.
  void Unget(int c) {
    std::ungetc(c, file);
    ++left;
  }
  ~Channel() {
    if (file) std::fclose(file);
  }
};

// Defined here because destroying the map's unique_ptrs needs the complete Channel, which the
// header only declares.
FileChannels::FileChannels() = default;
FileChannels::~FileChannels() = default;

bool FileChannels::FileOpen(int channel, const std::string& path, std::string* reason) {
  FileClose(channel);
  std::string why;
  const int fd = OpenRegularFile(path, &why);
  struct stat st {};
  if (fd >= 0 && ::fstat(fd, &st) == 0 && std::uint64_t(st.st_size) > limits::kChapterFileBytes) {
    ::close(fd);
    why = "larger than " + std::to_string(limits::kChapterFileBytes) + " bytes";
  } else if (fd >= 0) {
    // On success the FILE owns the descriptor and fclose releases it; on failure it is still ours
    // to close.
    if (std::FILE* file = ::fdopen(fd, "rb")) {
      auto c = std::make_unique<Channel>();
      c->file = file;
      c->path = path;
      c->left = limits::kChapterFileBytes;
      channels_[channel] = std::move(c);
      return true;
    }
    // Taken before close, which may overwrite errno.
    why = std::strerror(errno);
    ::close(fd);
  }
  if (reason) *reason = why;
  return false;
}

bool FileChannels::IsOpen(int channel) const { return channels_.count(channel) != 0; }

bool FileChannels::FileEof(int channel) {
  auto it = channels_.find(channel);
  if (it == channels_.end()) return true;
  Channel& ch = *it->second;
  // Stdio reports the end only after a read has failed, so one byte is read and put back.
  const int c = ch.Get();
  if (c == EOF) return true;
  ch.Unget(c);
  return false;
}

std::u16string FileChannels::LineInput(int channel) {
  auto it = channels_.find(channel);
  if (it == channels_.end()) return {};
  Channel& ch = *it->second;
  int c = ch.Get();
  if (c == EOF) return {}; // past the end: no line, and the count stays
  std::string raw;
  bool cut = false;
  for (; c != EOF; c = ch.Get()) {
    if (c == '\n') break;
    // A CR needs one byte of lookahead: "a\r\nb" drops the LF, while "a\rb" puts the b back to
    // start the next line.
    if (c == '\r') {
      const int next = ch.Get();
      if (next != '\n' && next != EOF) ch.Unget(next);
      break;
    }
    if (raw.size() < limits::kScriptLineBytes) raw.push_back(char(c));
    else cut = true;
  }
  LineRecord& last = ch.last;
  ++last.number;
  last.cut = cut;
  if (cut)
    diag::Report(ch.path + ":" + std::to_string(last.number),
                 "the line is longer than " + std::to_string(limits::kScriptLineBytes) + " bytes",
                 "the rest of it is left out");
  last.text = codepage::Decode932(raw, &last.bad_columns);
  // Moved only after decoding, which still needs the bytes.
  last.raw = std::move(raw);
  return last.text;
}

void FileChannels::FileClose(int channel) { channels_.erase(channel); }

void FileChannels::CloseAll() { channels_.clear(); }

// The reference is into the channel: the next LineInput changes what it shows, and closing or
// reopening the channel leaves it dangling.
const LineRecord& FileChannels::LastLine(int channel) const {
  static const LineRecord kNone;
  auto it = channels_.find(channel);
  return it == channels_.end() ? kNone : it->second->last;
}

FileChannels& Channels() {
  static FileChannels channels;
  return channels;
}

bool FileOpen(int channel, const std::string& path, std::string* reason) {
  return Channels().FileOpen(channel, path, reason);
}
bool FileEof(int channel) { return Channels().FileEof(channel); }
std::u16string LineInput(int channel) { return Channels().LineInput(channel); }
void FileClose(int channel) { Channels().FileClose(channel); }

} // namespace io
