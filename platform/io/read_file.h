// Reading a whole file that may be anything: missing, a folder, a FIFO, a
// device, endless, or larger than the program is willing to hold. It never
// blocks on a special file and never reads past the limit.
#pragma once

#include <cstddef>
#include <string>

namespace io {

// Why a file was not read, for callers that treat the cases apart.
enum class ReadFailure { None, Missing, NotRegular, TooLarge, Other };

struct FileBytes {
  bool ok = false;
  ReadFailure failure = ReadFailure::None;
  std::string bytes;  // the whole file when ok
  std::string reason; // why not, in a few words ("no such file", "not a regular file", ...)
};

// Opens path without blocking, refuses anything but a regular file, and reads
// at most max_bytes; a longer file is refused, not cut.
FileBytes ReadFile(const std::string& path, std::size_t max_bytes);
// The same from a descriptor OpenRegularFile gave, which stays open.
FileBytes ReadOpenFile(int fd, std::size_t max_bytes);

// Opens path for reading without blocking and only when it is a regular file;
// the descriptor is blocking again once checked. -1 with reason set otherwise.
// failure, when given, receives the kind of problem.
int OpenRegularFile(const std::string& path, std::string* reason, ReadFailure* failure = nullptr);

} // namespace io
