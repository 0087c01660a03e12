// The user's own data folder for an application (what the program makes and
// keeps between runs that is neither settings nor the game's data): saves,
// what has been read. ${XDG_DATA_HOME:-$HOME/.local/share}/<app>, or
// <folder>/<app> after SetUserDataFolder(folder).
//
// Files there are replaced whole and atomically: a process killed at any
// moment leaves the old file or the new one, never a mix.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/io/settings.h"

namespace io {

std::string UserDataFolder(std::string_view app);
// For tests; empty goes back to the XDG location.
void SetUserDataFolder(std::string folder);

// Creates the folders on the way (0700), writes bytes to a temporary file
// beside path, flushes it to disk and renames it over path. On failure the
// result names the file and the errno value (EACCES, ENOSPC, ...) as the
// settings store's does, and the old file stays.
SaveResult WriteFileAtomically(const std::string& path, std::string_view bytes);

// Creates folder and those on the way to it (0700).
SaveResult MakeFolders(const std::string& folder);
// The names in a folder (no "." or ".."), empty when it cannot be read.
std::vector<std::string> FolderEntries(const std::string& folder);
// Removes a file; false when it was not there or could not be removed.
bool RemoveFile(const std::string& path);
// Renames within one folder, replacing the target.
SaveResult RenameFile(const std::string& from, const std::string& to);

} // namespace io
