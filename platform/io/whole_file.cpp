/*
 * Puts a complete file in place by filling a temporary one and then renaming it, so a reader of
 * the path never meets half-written data. The temporary file lies beside the target, which keeps
 * the rename within one folder. Its bytes are flushed before the rename, and a failure up to that
 * point removes it and returns the errno value.
 */
#include "platform/io/whole_file.h"

#include <fcntl.h>
#include <glib.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <vector>

namespace io {
namespace {

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    // A write may take only part: if 6 of 10 bytes go, the next round sends 4.
    const ssize_t n = write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(std::size_t(n));
  }
  return true;
}

WholeFileResult Failed(std::string what, int error) { return WholeFileResult{false, std::move(what), error}; }

} // namespace

bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // Other errors, such as EEXIST, reach the caller through errno.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: a hard link never replaces either.
  if (link(from.c_str(), to.c_str()) != 0) return false;
  // Both names lead to the same file now; dropping the old one completes the move.
  unlink(from.c_str());
  return true;
}

void IgnoreFileSizeSignal() {
  static std::once_flag once;
  // By default this signal ends the process; ignored, the write fails with EFBIG instead.
  std::call_once(once, [] { signal(SIGXFSZ, SIG_IGN); });
}

WholeFileResult WriteWholeFile(const std::string& path, std::string_view data, Existing existing, mode_t mode) {
  IgnoreFileSizeSignal();
  const std::size_t slash = path.rfind('/');
  // "a" gives ".", "/a" gives "/" and "/d/a" gives "/d".
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  std::string pattern = path + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // Not mkostemp, which makes every file 0600 whatever the umask allows.
  const int fd = g_mkstemp_full(name.data(), O_WRONLY | O_CLOEXEC, int(mode));
  if (fd < 0) return Failed("cannot create a file in " + folder, errno);
  const std::string temp = name.data();
  const bool written = WriteAll(fd, data) && fsync(fd) == 0;
  // Saved before close and unlink can overwrite it.
  const int saved = errno;
  close(fd);
  if (!written) {
    unlink(temp.c_str());
    return Failed("cannot write " + temp, saved);
  }
  const bool moved =
      existing == Existing::Replace ? rename(temp.c_str(), path.c_str()) == 0 : RenameNoReplace(temp, path);
  if (!moved) {
    const int error = errno;
    unlink(temp.c_str());
    return Failed(existing == Existing::Replace ? "cannot replace " + path : "cannot create " + path, error);
  }
  // The rename itself survives a crash only once the folder is on disk.
  if (const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return {};
}

} // namespace io
