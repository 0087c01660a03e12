#include "platform/io/settings.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/diag/diagnostics.h"
#include "platform/io/limits.h"
#include "platform/io/read_file.h"
#include "platform/io/utf.h"
#include "platform/io/whole_file.h"
#include "platform/io/xdg_folder.h"

namespace io {
namespace {

std::mutex g_folder_mutex;
std::string g_folder_override;
// The last file that could not be read, and why: said once, not at every key.
std::string g_unreadable_said;
// The same for the last write that failed.
std::string g_unwritable_said;
std::atomic<bool> g_writes_held{false};
constexpr int kFirstLockPauseMs = 10;
std::atomic<int> g_lock_wait_ms{kLockWaitMs};
LockWaiter g_lock_waiter;
std::atomic<bool> g_lock_wait_ran_out{false};

LockWaiter CurrentLockWaiter() {
  std::lock_guard lock(g_folder_mutex);
  return g_lock_waiter;
}
// While writes are held: what they would have written, read back in place
// of the file's value (app, section, key joined by NULs).
std::map<std::string, std::u16string> g_held_values;

std::string HeldKey(std::string_view app, std::string_view section, std::string_view key) {
  return std::string(app) + '\0' + std::string(section) + '\0' + std::string(key);
}

struct KeyFileDeleter {
  void operator()(GKeyFile* k) const { g_key_file_free(k); }
};
using KeyFile = std::unique_ptr<GKeyFile, KeyFileDeleter>;

struct ErrorDeleter {
  void operator()(GError* e) const { g_error_free(e); }
};

std::string BaseFolder() {
  {
    std::lock_guard lock(g_folder_mutex);
    if (!g_folder_override.empty()) return g_folder_override;
  }
  return XdgFolder("XDG_CONFIG_HOME", ".config");
}

bool HasControl(std::string_view s) {
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

bool ValidUtf8(std::string_view s) { return g_utf8_validate(s.data(), gssize(s.size()), nullptr); }

// Names that address the store; nullptr when acceptable, else why not.
const char* CheckNames(std::string_view app, std::string_view section, std::string_view key) {
  if (app.empty() || app == "." || app == ".." || app.find('/') != app.npos || app.find('\0') != app.npos)
    return "the application name cannot name a folder";
  if (section.empty() || !ValidUtf8(section) || HasControl(section) || section.find_first_of("[]") != section.npos)
    return "the section name cannot be stored";
  if (key.empty() || !ValidUtf8(key) || HasControl(key) || key.find_first_of("=[]") != key.npos || key.front() == ' ' ||
      key.back() == ' ')
    return "the key name cannot be stored";
  return nullptr;
}

void Report(std::string_view app, std::string_view section, std::string_view key, const std::string& why) {
  diag::Report("settings", std::string(app) + "/" + std::string(section) + "/" + std::string(key), why);
}

// ---- values ---------------------------------------------------------------------
// The key-file escapes, with \s also for a trailing blank (a key file drops
// outer blanks), and \0 and \uXXXX for what UTF-8 text cannot carry.

void AppendHex4(std::string& out, unsigned v) {
  static const char kHex[] = "0123456789ABCDEF";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(v >> shift) & 0xF];
}

std::string EscapeValue(std::u16string_view value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    const char16_t c = value[i];
    const bool edge = i == 0 || i + 1 == value.size();
    if (c == u'\\') out += "\\\\";
    else if (c == u'\n') out += "\\n";
    else if (c == u'\r') out += "\\r";
    else if (c == u'\t') out += "\\t";
    else if (c == u' ' && edge) out += "\\s";
    else if (c == 0) out += "\\0";
    else if (c < 0x20 || c == 0x7F) AppendHex4(out, c);
    else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < value.size() && value[i + 1] >= 0xDC00 && value[i + 1] <= 0xDFFF) {
      out += Utf16ToUtf8(value.substr(i, 2));
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) AppendHex4(out, c);
    else out += Utf16ToUtf8(value.substr(i, 1));
  }
  return out;
}

std::u16string UnescapeValue(std::string_view raw) {
  std::u16string out;
  size_t plain = 0; // start of the run of text not yet converted
  const auto flush = [&](size_t end) { out += Utf8ToUtf16(raw.substr(plain, end - plain)); };
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\\' || i + 1 == raw.size()) continue;
    flush(i);
    const char e = raw[i + 1];
    size_t used = 2;
    switch (e) {
    case 's': out += u' '; break;
    case 'n': out += u'\n'; break;
    case 'r': out += u'\r'; break;
    case 't': out += u'\t'; break;
    case '\\': out += u'\\'; break;
    case '0': out += char16_t(0); break;
    case 'u': {
      unsigned v = 0;
      size_t n = 0;
      for (; n < 4 && i + 2 + n < raw.size() && g_ascii_isxdigit(raw[i + 2 + n]); ++n)
        v = v * 16 + unsigned(g_ascii_xdigit_value(raw[i + 2 + n]));
      if (n == 4) {
        out += char16_t(v);
        used = 6;
      } else {
        out += u'\\';
        used = 1;
      }
      break;
    }
    default: // not ours: the backslash stays, the next character is text again
      out += u'\\';
      used = 1;
    }
    i += used - 1;
    plain = i + 1;
  }
  flush(raw.size());
  return out;
}

// ---- the file ---------------------------------------------------------------------

struct Paths {
  std::string folder, file, lock;
};

Paths PathsFor(std::string_view app) {
  Paths p;
  p.folder = BaseFolder() + "/" + std::string(app);
  p.file = p.folder + "/settings.ini";
  p.lock = p.file + ".lock";
  return p;
}

enum class Load { Missing, Parsed, Corrupt, Unreadable };

// Loads path into *out (a fresh key file when missing or corrupt). Only a
// regular file is read, never blocking: a FIFO or a device in its place is
// unreadable, like a folder.
// A value as the game reads it. A CR that ends the file's last line (CR LF
// line ends, the last one cut, as an editor elsewhere may leave it) belongs
// to the line end: no value we write ends in a raw CR (ours are escaped), so
// it is dropped.
std::u16string ValueAsRead(std::string_view raw) {
  if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
  return UnescapeValue(raw);
}

// Before the file is written again, a value that ends in a raw CR is stored
// escaped, as it reads: written raw, the new line end would take one more CR
// off it, and a write of one key would change another.
void KeepValuesAsRead(GKeyFile* keys) {
  gchar** groups = g_key_file_get_groups(keys, nullptr);
  for (gchar** g = groups; *g; ++g) {
    gchar** names = g_key_file_get_keys(keys, *g, nullptr, nullptr);
    for (gchar** k = names; names && *k; ++k) {
      gchar* raw = g_key_file_get_value(keys, *g, *k, nullptr);
      const std::string_view text = raw ? raw : "";
      if (!text.empty() && text.back() == '\r')
        g_key_file_set_value(keys, *g, *k, EscapeValue(ValueAsRead(text)).c_str());
      g_free(raw);
    }
    g_strfreev(names);
  }
  g_strfreev(groups);
}

Load LoadFile(const std::string& path, KeyFile* out, std::string* why) {
  *out = KeyFile(g_key_file_new());
  const FileBytes file = ReadFile(path, limits::kSettingsFileBytes);
  if (!file.ok) {
    if (file.failure == ReadFailure::Missing) return Load::Missing;
    *why = file.reason;
    // Ours are a few hundred bytes: one this large was not written by us.
    return file.failure == ReadFailure::TooLarge ? Load::Corrupt : Load::Unreadable;
  }
  // Editors elsewhere often begin a UTF-8 file with a byte order mark.
  std::string_view bytes = file.bytes;
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  if (bytes.find('\0') != std::string::npos) {
    *why = "it holds a NUL byte";
    return Load::Corrupt;
  }
  GError* raw_error = nullptr;
  if (!g_key_file_load_from_data(out->get(), bytes.data(), bytes.size(), G_KEY_FILE_KEEP_COMMENTS, &raw_error)) {
    std::unique_ptr<GError, ErrorDeleter> error(raw_error);
    *why = error->message;
    *out = KeyFile(g_key_file_new());
    return Load::Corrupt;
  }
  return Load::Parsed;
}

// The file as the key file writes it, with blank lines only between groups.
// A key file keeps the blank line that parts a group from the next as part
// of the first, and a key added to that group later goes below it: without
// this, every new key of [setting] would bring a blank line of its own once
// another group follows it. Comments stay with the line they stand above.
std::string OneBlankLineBetweenGroups(std::string_view data) {
  std::string out, comments;
  while (!data.empty()) {
    const std::size_t end = data.find('\n');
    const std::string_view line = data.substr(0, end);
    data.remove_prefix(end == data.npos ? data.size() : end + 1);
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == line.npos) continue;
    if (line[first] == '#') {
      comments.append(line).append("\n");
      continue;
    }
    if (line.front() == '[' && !out.empty()) out += '\n';
    out.append(comments).append(line).append("\n");
    comments.clear();
  }
  return out + comments;
}

// Moves a file that does not parse out of the way, keeping every earlier one.
void MoveAside(const std::string& file, const std::string& why) {
  std::string target = file + ".corrupt";
  for (int n = 1; n < 10000; ++n) {
    if (RenameNoReplace(file, target)) {
      diag::Report(file, "does not parse (" + why + "); moved to " + target);
      return;
    }
    if (errno != EEXIST) break;
    target = file + ".corrupt." + std::to_string(n);
  }
  diag::Report(file, "does not parse (" + why + ") and cannot be moved aside", std::strerror(errno));
}

// Serialises the read-modify-write of every process that uses the store.
// Another process may hold it for long (a stopped program, a user's flock):
// a few tries over kLockWaitMs on the program's own clock, then the write
// fails and the game goes on, never blocking in flock.
class FileLock {
public:
  explicit FileLock(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (fd_ < 0) return;
    // After a wait that ran out, one try each until the lock is had again:
    // the six writes of one save cost one bound, not six.
    const LockWaiter waiter = g_lock_wait_ran_out ? LockWaiter() : CurrentLockWaiter();
    int waited = 0;
    for (int pause = kFirstLockPauseMs;; pause *= 2) {
      if (flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        g_lock_wait_ran_out = false;
        return;
      }
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK || !waiter || waited >= g_lock_wait_ms) break;
      pause = std::min(pause, g_lock_wait_ms - waited);
      waiter(pause);
      waited += pause;
    }
    if (errno == EWOULDBLOCK) g_lock_wait_ran_out = true;
    const int error = errno;
    close(fd_);
    fd_ = -1;
    errno = error;
  }
  ~FileLock() {
    if (fd_ >= 0) close(fd_); // releases the lock
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool held() const { return fd_ >= 0; }

private:
  int fd_;
};

SaveResult Failed(const std::string& file, const std::string& what, int error) {
  return SaveResult{false, file, what + ": " + std::strerror(error), error};
}

} // namespace

void SetSettingsLockWait(int total_ms, LockWaiter waiter) {
  std::lock_guard lock(g_folder_mutex);
  g_lock_wait_ms = std::max(0, total_ms);
  g_lock_waiter = std::move(waiter);
  g_lock_wait_ran_out = false;
}

void SetSettingsFolder(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  std::lock_guard lock(g_folder_mutex);
  g_folder_override = std::move(folder);
}

std::string SettingsFilePath(std::string_view app) { return PathsFor(app).file; }

std::u16string GetSetting(std::string_view app, std::string_view section, std::string_view key,
                          std::u16string_view default_value) {
  if (const char* why = CheckNames(app, section, key)) {
    Report(app, section, key, why);
    return std::u16string(default_value);
  }
  if (g_writes_held) {
    std::lock_guard lock(g_folder_mutex);
    if (const auto it = g_held_values.find(HeldKey(app, section, key)); it != g_held_values.end()) return it->second;
  }
  const Paths paths = PathsFor(app);
  KeyFile keys;
  std::string why;
  switch (LoadFile(paths.file, &keys, &why)) {
  case Load::Missing: {
    std::lock_guard lock(g_folder_mutex);
    g_unreadable_said.clear();
    return std::u16string(default_value);
  }
  case Load::Unreadable: {
    const std::string said = "cannot read " + paths.file + ": " + why;
    std::lock_guard lock(g_folder_mutex);
    if (said != g_unreadable_said) Report(app, section, key, said + "; the defaults are used");
    g_unreadable_said = said;
    return std::u16string(default_value);
  }
  case Load::Corrupt: {
    // Held, the file stays where it is (and no lock file is made): the defaults.
    if (g_writes_held) return std::u16string(default_value);
    // Look again under the lock: a writer may have replaced the file since.
    FileLock lock(paths.lock);
    if (!lock.held()) return std::u16string(default_value);
    if (LoadFile(paths.file, &keys, &why) == Load::Corrupt) MoveAside(paths.file, why);
    break;
  }
  case Load::Parsed: {
    std::lock_guard lock(g_folder_mutex);
    g_unreadable_said.clear();
    break;
  }
  }
  const std::string group(section), name(key);
  gchar* raw = g_key_file_get_value(keys.get(), group.c_str(), name.c_str(), nullptr);
  if (!raw) return std::u16string(default_value);
  std::u16string value = ValueAsRead(raw);
  g_free(raw);
  return value;
}

bool SettingWritesHeld() { return g_writes_held; }
void HoldSettingWrites(bool held) {
  std::lock_guard lock(g_folder_mutex);
  if (!held) g_held_values.clear();
  g_writes_held = held;
}

SaveResult SaveSetting(std::string_view app, std::string_view section, std::string_view key,
                       std::u16string_view value) {
  if (const char* why = CheckNames(app, section, key)) {
    Report(app, section, key, why);
    return SaveResult{false, std::string(), why, EINVAL};
  }
  if (g_writes_held) {
    std::lock_guard lock(g_folder_mutex);
    g_held_values[HeldKey(app, section, key)] = std::u16string(value);
    return {};
  }
  const Paths paths = PathsFor(app);
  const SaveResult result = [&]() -> SaveResult {
    if (g_mkdir_with_parents(paths.folder.c_str(), 0700) != 0)
      return Failed(paths.file, "cannot create " + paths.folder, errno);
    struct stat st {};
    if (stat(paths.folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      return Failed(paths.file, "cannot create " + paths.folder, ENOTDIR);
    FileLock lock(paths.lock);
    if (!lock.held()) {
      if (errno == EWOULDBLOCK)
        return SaveResult{false, paths.file, paths.lock + " is held by another process", EWOULDBLOCK};
      return Failed(paths.file, "cannot lock " + paths.lock, errno);
    }
    KeyFile keys;
    std::string why;
    switch (LoadFile(paths.file, &keys, &why)) {
    case Load::Unreadable:
      // Writing now would drop every other value the file holds.
      return SaveResult{false, paths.file, "cannot read " + paths.file + ": " + why,
                        why == "a folder, not a file" ? EISDIR : EIO};
    case Load::Corrupt: MoveAside(paths.file, why); break;
    case Load::Missing:
    case Load::Parsed: break;
    }
    KeepValuesAsRead(keys.get());
    const std::string group(section), name(key), escaped = EscapeValue(value);
    g_key_file_set_value(keys.get(), group.c_str(), name.c_str(), escaped.c_str());
    gsize length = 0;
    gchar* data = g_key_file_to_data(keys.get(), &length, nullptr);
    const std::string tidy = OneBlankLineBetweenGroups(std::string_view(data, length));
    g_free(data);
    const WholeFileResult replaced = WriteWholeFile(paths.file, tidy, Existing::Replace);
    return replaced.ok ? SaveResult{} : Failed(paths.file, replaced.what, replaced.error);
  }();
  // A run of writes failing alike (the six options of one save) is said once.
  std::lock_guard lock(g_folder_mutex);
  if (!result.ok && result.reason != g_unwritable_said) Report(app, section, key, result.reason);
  g_unwritable_said = result.ok ? std::string() : result.reason;
  return result;
}

} // namespace io
