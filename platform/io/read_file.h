// Reading a whole file that may be anything: missing, a folder, a FIFO, a
// device, endless, or larger than the program is willing to hold. It never
// blocks on a special file and never reads past the limit.
#pragma once

#include <cstddef>
#include <string>

namespace io {

struct FileBytes {
  bool ok = false;
  std::string bytes;  // the whole file when ok
  std::string reason; // why not, in a few words ("no such file", "not a regular file", ...)
};

// Opens path without blocking, refuses anything but a regular file, and reads
// at most max_bytes; a longer file is refused, not cut.
FileBytes ReadFile(const std::string& path, std::size_t max_bytes);

// Opens path for reading without blocking and only when it is a regular file;
// the descriptor is blocking again once checked. -1 with reason set otherwise.
int OpenRegularFile(const std::string& path, std::string* reason);

} // namespace io
