// Sequential text input on numbered channels, for the chapter scripts.
// Files are in code page 932 (decoded with the C library's iconv). A line ends
// at CR LF, at a lone CR or at a lone LF; the end is not part of the line and
// the last line needs none. A byte sequence that does not decode becomes
// U+FFFD and reading goes on.
//
// Only regular files open, without ever blocking (a FIFO or a device is
// refused), and none larger than limits::kChapterFileBytes. A line longer than
// limits::kScriptLineBytes keeps its first bytes; the rest up to its end is
// skipped and reported in one line.
#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace io {

// The last line read on a channel, for tools that report where a script is
// wrong.
struct LineRecord {
  int number = 0;               // 1-based; 0 before the first line
  std::string raw;              // the line's bytes, without its end
  std::u16string text;          // as LineInput returned it
  std::vector<int> bad_columns; // 0-based positions in text of undecodable bytes
  bool cut = false;             // the line was longer than the line limit
};

class FileChannels {
public:
  FileChannels();
  ~FileChannels();
  FileChannels(const FileChannels&) = delete;
  FileChannels& operator=(const FileChannels&) = delete;

  // Opens path (a file-system path) for reading on channel; a channel already
  // open is closed first. False when the file cannot be opened, with the
  // reason in *reason when given (the caller reports); the channel is then
  // closed.
  bool FileOpen(int channel, const std::string& path, std::string* reason = nullptr);
  // True at the end of the file, and for a channel that is not open.
  bool FileEof(int channel);
  // The next line, decoded; empty at the end or on a closed channel.
  std::u16string LineInput(int channel);
  // Harmless on a channel that is not open.
  void FileClose(int channel);
  void CloseAll();

  bool IsOpen(int channel) const;
  // The last line read on channel (number 0 when none or not open).
  const LineRecord& LastLine(int channel) const;

private:
  struct Channel;
  std::map<int, std::unique_ptr<Channel>> channels_;
};

// The process-wide table the game reads its chapters through.
FileChannels& Channels();
bool FileOpen(int channel, const std::string& path, std::string* reason = nullptr);
bool FileEof(int channel);
std::u16string LineInput(int channel);
void FileClose(int channel);

} // namespace io
