// The per-user settings store: string values addressed by application,
// section and key.
//
// Location: ${XDG_CONFIG_HOME:-$HOME/.config}/<app>/settings.ini (XDG_CONFIG_HOME
// and HOME are read at each call), or <folder>/<app>/settings.ini after
// SetSettingsFolder(folder).
// Format: a GLib key file (GKeyFile), one group per section, "key=value"
// lines, UTF-8. Values carry the key file's escapes (\s \n \t \r \\) plus
// \s for a trailing blank, \0 for NUL and \uXXXX for a lone surrogate, so
// every string comes back exactly as it was written.
//
// Reads never fail: a missing file, section or key gives the default. A
// leading UTF-8 byte order mark is skipped. A file that does not parse is
// moved aside to settings.ini.corrupt (or
// settings.ini.corrupt.N, never overwriting), reads give the defaults and the
// next write starts a fresh file. A write takes an exclusive lock
// (settings.ini.lock, waiting a bounded time for another process), reads the
// file again, replaces the one value and renames a fsynced temporary file of
// its own making over the old one (whole_file.h), so a process killed at any
// moment leaves the old or the new file and concurrent writers of different
// keys lose nothing. A write that fails (a read-only folder, a full disk, the
// file-size limit, a lock held too long) says so in one line on standard
// error and in its result, and leaves the old file as it was; the program
// goes on. Only a regular file is read as the store: a FIFO, a device or a
// folder in its place is never waited on. Nothing is ever deleted.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace io {

// app names a folder: not empty, no "/" or NUL, not "." or "..". section and
// key are UTF-8; a section may not hold "[", "]" or line breaks, a key not
// "=", "[", "]", line breaks or outer blanks. A name outside these rules is
// reported on stderr and gives the default / writes nothing.
std::u16string GetSetting(std::string_view app, std::string_view section, std::string_view key,
                          std::u16string_view default_value);

struct SaveResult {
  bool ok = true;
  std::string file;   // the settings file the value was meant for
  std::string reason; // what failed, in a few words, when not ok
  int error = 0;      // its errno value: EACCES, EROFS, ENOSPC, EFBIG, ENOTDIR, EISDIR, ...
};
SaveResult SaveSetting(std::string_view app, std::string_view section, std::string_view key, std::u16string_view value);

// While held, SaveSetting writes nothing and says nothing, and nothing is
// created, renamed or locked (a file that does not parse reads as the
// defaults and stays where it is): a run that must leave the settings folder
// as it found it (jumping into a chapter to try it). The values written
// meanwhile are kept in memory and read back, so the run still sees its own
// changes; releasing the hold forgets them, holding again keeps them.
void HoldSettingWrites(bool held);
bool SettingWritesHeld();

// A write waits at most total_ms for a lock another process holds, pausing
// through waiter (the program's sleep, on the backend's clock); without a
// waiter it tries once, and after a wait that ran out the next writes try
// once until the lock is had again. The toolkit's application puts its own
// waiter in place.
inline constexpr int kLockWaitMs = 2000;
using LockWaiter = std::function<void(int ms)>;
void SetSettingsLockWait(int total_ms, LockWaiter waiter);

// The folder that holds one folder per application; empty goes back to the
// XDG location.
void SetSettingsFolder(std::string folder);
// The file that holds app's settings.
std::string SettingsFilePath(std::string_view app);

} // namespace io
