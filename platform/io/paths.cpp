#include "platform/io/paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

namespace io {
namespace {

std::mutex g_app_mutex;
std::string g_app_override;

std::string ExecutableFolder() {
  std::vector<char> buf(4096);
  const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
  if (n <= 0 || size_t(n) >= buf.size()) return ".";
  std::string exe(buf.data(), size_t(n));
  const size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : exe.substr(0, slash);
}

bool HoldsDataFolder(const std::string& folder) {
  struct stat st;
  return stat((folder + "/dat").c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// A name as a Windows file system keeps it: trailing blanks and dots are
// dropped (a name of only those stays as it is).
std::string_view WindowsName(std::string_view name) {
  const size_t end = name.find_last_not_of(" .");
  return end == std::string_view::npos ? name : name.substr(0, end + 1);
}

// The entry of folder that spells name without regard to ASCII case, or
// failing that the one Windows would open for it (names written there may
// end in a blank or a dot that its file system drops); the first in byte
// order, so the choice does not depend on the directory order.
std::optional<std::string> FindIgnoringCase(const std::string& folder, std::string_view name) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return std::nullopt;
  std::optional<std::string> best, as_windows;
  const std::string_view windows_name = WindowsName(name);
  while (const dirent* entry = readdir(dir)) {
    std::string_view candidate = entry->d_name;
    if (EqualsIgnoringAsciiCase(candidate, name) && (!best || candidate < *best)) best = std::string(candidate);
    else if (EqualsIgnoringAsciiCase(WindowsName(candidate), windows_name) && (!as_windows || candidate < *as_windows))
      as_windows = std::string(candidate);
  }
  closedir(dir);
  return best ? best : as_windows;
}

// The components of a relative name; a leading separator is dropped, and a
// trailing one (the folder itself) leaves no empty last part.
std::vector<std::string_view> Components(std::string_view relative) {
  std::vector<std::string_view> parts;
  size_t start = !relative.empty() && IsSeparator(relative[0]) ? 1 : 0;
  while (start <= relative.size()) {
    size_t end = start;
    while (end < relative.size() && !IsSeparator(relative[end])) ++end;
    parts.push_back(relative.substr(start, end - start));
    start = end + 1;
  }
  if (!parts.empty() && parts.back().empty()) parts.pop_back();
  return parts;
}

std::optional<std::string> Refuse(std::string_view relative, std::string_view why) {
  std::string shown;
  for (char c : relative) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
  std::fprintf(stderr, "data path \"%s\" refused: %.*s\n", shown.c_str(), int(why.size()), why.data());
  return std::nullopt;
}

} // namespace

std::string AppFolder() {
  {
    std::lock_guard lock(g_app_mutex);
    if (!g_app_override.empty()) return g_app_override;
  }
  static const std::string folder = DataFolderFor(ExecutableFolder());
  return folder;
}

std::string DataFolderFor(const std::string& exe_folder) {
  if (HoldsDataFolder(exe_folder)) return exe_folder;
  const size_t slash = exe_folder.rfind('/');
  const std::string prefix = slash == std::string::npos ? exe_folder + "/.." : exe_folder.substr(0, slash);
  const std::string installed = prefix + "/share/" LN_SHARE_NAME;
  return HoldsDataFolder(installed) ? installed : exe_folder;
}

void SetAppFolder(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  std::lock_guard lock(g_app_mutex);
  g_app_override = std::move(folder);
}

std::optional<std::string_view> DataPathRefusal(std::string_view relative) {
  if (relative.find('\0') != std::string_view::npos) return "it holds a NUL";
  if (relative.size() >= 2 && IsSeparator(relative[0]) && IsSeparator(relative[1])) return "it is an absolute name";
  if (relative.size() >= 2 && relative[1] == ':') return "it names a drive";
  for (std::string_view part : Components(relative)) {
    if (part.empty()) return "it holds an absolute name";
    if (part == "..") return "it leaves the application folder";
    if (part.size() == 2 && part[1] == ':') return "it names a drive";
  }
  return std::nullopt;
}

std::optional<std::string> ResolveDataPath(const std::string& app_folder, std::string_view relative) {
  if (const std::optional<std::string_view> why = DataPathRefusal(relative)) return Refuse(relative, *why);
  const std::vector<std::string_view> parts = Components(relative);

  std::string path = app_folder;
  bool found = true; // once a component is missing, the rest cannot be looked up
  for (std::string_view part : parts) {
    if (part == ".") continue;
    std::string exact = path + "/" + std::string(part);
    if (found && !Exists(exact)) {
      if (auto other = FindIgnoringCase(path, part)) {
        path += "/" + *other;
        continue;
      }
      found = false;
    }
    path = std::move(exact);
  }
  return path;
}

std::optional<std::string> ResolveAppPath(std::string_view relative) { return ResolveDataPath(AppFolder(), relative); }

} // namespace io
