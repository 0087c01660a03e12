// Files written whole or not at all. The data goes to a temporary file of
// the writer's own making in the target's folder (a fresh name opened with
// O_EXCL, so nothing left there, a folder, a FIFO or a link, is ever opened), is
// fsynced, and is renamed into place only once complete; on any failure the
// temporary file is removed. A process killed at any moment leaves the old
// file or the new one, and at worst a stray temporary file.
//
//   const io::WholeFileResult r = io::WriteWholeFile(path, bytes, io::Existing::Replace);
//   if (!r.ok) diag::Report(path, r.what, std::strerror(r.error));
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace io {

enum class Existing {
  Replace, // what stands at the path is replaced (a link itself, never its target)
  Keep,    // anything at the path, a dangling link included, fails with EEXIST
};

struct WholeFileResult {
  bool ok = true;
  std::string what; // the step that failed, naming its file: "cannot create ..."
  int error = 0;    // its errno value
};

// Writes data to `path`, in a folder that exists. `mode` is the new file's
// permissions as open(2) takes them: the umask applies.
WholeFileResult WriteWholeFile(const std::string& path, std::string_view data, Existing existing, mode_t mode = 0600);

// Renames from to to unless anything is at to, a dangling link included;
// false with errno set (EEXIST when something is).
bool RenameNoReplace(const std::string& from, const std::string& to);

// A write past the file-size limit raises SIGXFSZ, which would end the
// program; ignored, the write fails with EFBIG as on a full disk. The
// program calls it at start-up, and every whole-file write does too.
void IgnoreFileSizeSignal();

} // namespace io
