/*
 * Finds an application's data folder and changes files on disk, reporting writes, renames and
 * folder creation through the settings store's SaveResult. The base folder is worked out again at
 * each call, so a new override counts for the next path asked for. That override is the only
 * shared state and a mutex guards it; the file functions take complete paths and never consult it.
 */
#include "platform/io/user_data.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/io/xdg_folder.h"

namespace io {
namespace {

std::mutex g_mutex;
std::string g_override;

std::string Base() {
  {
    // The lock ends with this block, so the XDG lookup below runs without it.
    std::lock_guard lock(g_mutex);
    if (!g_override.empty()) return g_override;
  }
  return XdgFolder("XDG_DATA_HOME", ".local/share");
}

int ErrnoOf(const GError* e) {
  // GLib numbers its file errors in its own way, so a code is translated, not passed on; no error,
  // or one from another domain, becomes EIO.
  if (!e || e->domain != G_FILE_ERROR) return EIO;
  switch (e->code) {
  case G_FILE_ERROR_ACCES: return EACCES;
  case G_FILE_ERROR_PERM: return EPERM;
  case G_FILE_ERROR_ROFS: return EROFS;
  case G_FILE_ERROR_NOSPC: return ENOSPC;
  case G_FILE_ERROR_NOTDIR: return ENOTDIR;
  case G_FILE_ERROR_ISDIR: return EISDIR;
  case G_FILE_ERROR_NOENT: return ENOENT;
  case G_FILE_ERROR_EXIST: return EEXIST;
  case G_FILE_ERROR_NAMETOOLONG: return ENAMETOOLONG;
  case G_FILE_ERROR_NOMEM: return ENOMEM;
  default: return EIO;
  }
}

SaveResult Failed(const std::string& path, int error, std::string reason) {
  SaveResult r;
  r.ok = false;
  r.file = path;
  r.error = error;
  r.reason = std::move(reason);
  return r;
}

} // namespace

std::string UserDataFolder(std::string_view app) { return Base() + "/" + std::string(app); }

void SetUserDataFolder(std::string folder) {
  std::lock_guard lock(g_mutex);
  g_override = std::move(folder);
}

SaveResult MakeFolders(const std::string& folder) {
  if (g_mkdir_with_parents(folder.c_str(), 0700) == 0) return SaveResult{true, folder, {}, 0};
  // Kept at once, since building the result may change errno.
  const int e = errno;
  return Failed(folder, e, std::strerror(e));
}

SaveResult WriteFileAtomically(const std::string& path, std::string_view bytes) {
  gchar* dir = g_path_get_dirname(path.c_str());
  SaveResult made = MakeFolders(dir);
  g_free(dir);
  if (!made.ok) {
    // MakeFolders named the folder, but the caller asked about the file.
    made.file = path;
    return made;
  }
  GError* error = nullptr;
  // Consistent and durable: a temporary file, fsynced, renamed over the old.
  const gboolean ok = g_file_set_contents_full(
      path.c_str(), bytes.data(), gssize(bytes.size()),
      GFileSetContentsFlags(G_FILE_SET_CONTENTS_CONSISTENT | G_FILE_SET_CONTENTS_DURABLE), 0600, &error);
  if (ok) return SaveResult{true, path, {}, 0};
  // The message is copied into the result before the error owning it is freed.
  SaveResult r = Failed(path, ErrnoOf(error), error ? error->message : "cannot be written");
  if (error) g_error_free(error);
  return r;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> out;
  // Entries come in no set order, and GLib owns each name, so it is copied.
  GDir* dir = g_dir_open(folder.c_str(), 0, nullptr);
  if (!dir) return out;
  while (const gchar* name = g_dir_read_name(dir)) out.emplace_back(name);
  g_dir_close(dir);
  return out;
}

bool RemoveFile(const std::string& path) { return g_remove(path.c_str()) == 0; }

SaveResult RenameFile(const std::string& from, const std::string& to) {
  if (g_rename(from.c_str(), to.c_str()) == 0) return SaveResult{true, to, {}, 0};
  const int e = errno;
  return Failed(to, e, std::strerror(e));
}

} // namespace io
