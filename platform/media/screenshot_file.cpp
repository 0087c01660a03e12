#include "platform/media/screenshot_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/io/read_file.h"
#include "platform/io/whole_file.h"
#include "platform/media/png_writer.h"

namespace media {
namespace {

constexpr std::size_t kUserDirsLimit = 64 * 1024;
constexpr int kShotsInOneSecond = 99;

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// The value of XDG_PICTURES_DIR in user-dirs.dirs: a quoted path that may
// start with $HOME/ (the only variable the format allows), or empty.
std::string PicturesDirFromUserDirs(const std::string& home) {
  std::string config = Env("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME counts as unset.
  if (config.empty() || config[0] != '/') config = home + "/.config";
  const io::FileBytes file = io::ReadFile(config + "/user-dirs.dirs", kUserDirsLimit);
  if (!file.ok) return {};
  std::string_view rest = file.bytes;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // The last line may lack a newline; rest then becomes empty, which ends the loop.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    constexpr std::string_view kKey = "XDG_PICTURES_DIR=\"";
    // The key includes the opening quote and must start the line, so a commented-out entry does
    // not match. The first match decides: from here on the loop returns, with a path or with
    // nothing.
    if (line.substr(0, kKey.size()) != kKey) continue;
    line.remove_prefix(kKey.size());
    const std::size_t close = line.rfind('"');
    if (close == std::string_view::npos) return {};
    std::string value(line.substr(0, close));
    // "$HOME" is five characters and the slash after it stays: with a home of /home/u, "$HOME/Art"
    // gives /home/u/Art.
    if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
    else if (value.empty() || value[0] != '/') return {};
    // A pictures folder set to the home itself means "none" to the format.
    if (std::filesystem::path(value).lexically_normal() == std::filesystem::path(home).lexically_normal()) return {};
    return value;
  }
  return {};
}

// The first attempt has no number, the third ends in "-3.png". The clock is read anew on each
// call, so the time in the name may move on between attempts.
std::string TimeName(int attempt) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char name[64];
  std::strftime(name, sizeof name, "%Y-%m-%d_%H-%M-%S", &local);
  std::string out = name;
  if (attempt > 1) out += "-" + std::to_string(attempt);
  return out + ".png";
}

} // namespace

std::string UserPicturesFolder() {
  const std::string home = Env("HOME");
  if (home.empty() || home[0] != '/') return {};
  const std::string from_user_dirs = PicturesDirFromUserDirs(home);
  return from_user_dirs.empty() ? home + "/Pictures" : from_user_dirs;
}

SavedScreenshot SaveScreenshot(const std::vector<std::uint32_t>& pixels, int width, int height) {
  SavedScreenshot out;
  const std::string pictures = UserPicturesFolder();
  if (pictures.empty()) {
    out.reason = "no home folder to find the pictures folder in";
    return out;
  }
  const std::filesystem::path folder = std::filesystem::path(pictures) / kScreenshotFolder;
  out.path = folder.string();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    out.reason = ec.message();
    return out;
  }
  if (width <= 0 || height <= 0 || pixels.size() < std::size_t(width) * std::size_t(height)) {
    out.reason = "no picture";
    return out;
  }
  std::string error;
  const std::string png = EncodePng(pixels.data(), width, height, &error);
  if (!error.empty()) {
    out.reason = error;
    return out;
  }
  // Two shots in one second get "-2", "-3" ...; whatever stands at a name (a
  // file, a link, dangling or not) is never replaced or followed, and the
  // picture appears there only once it is whole, as readable as the umask
  // lets the user's other pictures be.
  for (int attempt = 1; attempt <= kShotsInOneSecond; ++attempt) {
    const std::filesystem::path file = folder / TimeName(attempt);
    if (std::filesystem::symlink_status(file, ec).type() != std::filesystem::file_type::not_found) continue;
    out.path = file.string();
    const io::WholeFileResult written = io::WriteWholeFile(out.path, png, io::Existing::Keep, 0666);
    if (!written.ok && written.error == EEXIST) continue; // taken meanwhile
    out.ok = written.ok;
    if (!written.ok) out.reason = std::strerror(written.error);
    return out;
  }
  out.path = folder.string();
  out.reason = "every name for this second is taken";
  return out;
}

} // namespace media
