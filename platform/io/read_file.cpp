#include "platform/io/read_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace io {

int OpenRegularFile(const std::string& path, std::string* reason, ReadFailure* failure) {
  ReadFailure ignored;
  if (!failure) failure = &ignored;
  *failure = ReadFailure::Other;
  if (path.empty() || path.find('\0') != std::string::npos) {
    *reason = "not a valid file name";
    return -1;
  }
  // O_NONBLOCK: opening a FIFO with no writer would otherwise wait forever.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) *failure = ReadFailure::Missing;
    *reason = errno == ENOENT ? "no such file" : std::strerror(errno);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *failure = ReadFailure::NotRegular;
    *reason = S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file";
    ::close(fd);
    return -1;
  }
  *failure = ReadFailure::None;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

FileBytes ReadFile(const std::string& path, std::size_t max_bytes) {
  FileBytes out;
  const int fd = OpenRegularFile(path, &out.reason, &out.failure);
  if (fd < 0) return out;
  out = ReadOpenFile(fd, max_bytes);
  ::close(fd);
  return out;
}

FileBytes ReadOpenFile(int fd, std::size_t max_bytes) {
  FileBytes out;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && static_cast<std::size_t>(st.st_size) > max_bytes) {
    out.failure = ReadFailure::TooLarge;
    out.reason = "larger than " + std::to_string(max_bytes) + " bytes";
    return out;
  }
  // The size can change under us: read until the end, one byte past the limit
  // at most, so a file that grew is refused too.
  // One byte of room past the known size, so that the read which finds the
  // end needs no larger buffer (growing would copy the whole file once).
  out.bytes.resize(st.st_size > 0 ? std::min(static_cast<std::size_t>(st.st_size), max_bytes) + 1 : 4096);
  std::size_t used = 0;
  for (;;) {
    if (used == out.bytes.size()) {
      if (used > max_bytes) break;
      out.bytes.resize(std::min(max_bytes + 1, used * 2 + 4096));
    }
    const ssize_t n = ::read(fd, out.bytes.data() + used, out.bytes.size() - used);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      out.failure = ReadFailure::Other;
      out.reason = std::strerror(errno);
      out.bytes.clear();
      return out;
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  if (used > max_bytes) {
    out.bytes.clear();
    out.failure = ReadFailure::TooLarge;
    out.reason = "larger than " + std::to_string(max_bytes) + " bytes";
    return out;
  }
  out.bytes.resize(used);
  out.ok = true;
  return out;
}

} // namespace io
