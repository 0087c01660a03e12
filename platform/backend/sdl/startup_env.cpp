/*
 * Settles which session bus address SDL will see and writes it to the environment, along with the
 * window class. PrepareSdlStartEnvironment gathers the facts in order, going on only while nothing
 * is found: the variable, the runtime directory's socket, then a launcher's record file.
 * SessionBusAddressFor turns them into a value, or an empty string for no change. A recorded
 * address is taken as it stands, without trying to connect.
 */
#include "platform/backend/sdl/startup_env.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>

#include "platform/diag/diagnostics.h"

namespace backend {
namespace {

constexpr std::size_t kMaxRecordBytes = 4096;

bool IsSocket(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

std::string FirstLineOf(const char* path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// The display number of DISPLAY (":1.0" gives "1"), or "" for none.
std::string DisplayNumber(const char* display) {
  if (!display) return "";
  const std::string_view d(display);
  // The last colon counts, as a host part may hold colons of its own: "host:10.0" gives "10".
  const std::size_t colon = d.rfind(':');
  if (colon == std::string_view::npos) return "";
  std::string number;
  for (std::size_t i = colon + 1; i < d.size() && d[i] >= '0' && d[i] <= '9'; ++i) number += d[i];
  return number;
}

// What a bus launcher recorded for this user and display, read without
// starting anything.
std::string RecordedAddress() {
  const char* home = std::getenv("HOME");
  const std::string display = DisplayNumber(std::getenv("DISPLAY"));
  if (!home || display.empty()) return "";
  std::string machine = FirstLineOf("/etc/machine-id");
  if (machine.empty()) machine = FirstLineOf("/var/lib/dbus/machine-id");
  // A slash in the id would lead the path below out of the session-bus directory.
  if (machine.empty() || machine.find('/') != std::string::npos) return "";
  std::ifstream in(std::string(home) + "/.dbus/session-bus/" + machine + "-" + display, std::ios::binary);
  if (!in) return "";
  std::string text;
  text.resize(kMaxRecordBytes);
  in.read(text.data(), std::streamsize(text.size()));
  // A file shorter than the buffer leaves the stream failed, but gcount still tells what arrived;
  // a longer one is cut at the limit.
  text.resize(std::size_t(in.gcount()));
  return AutolaunchedAddressIn(text);
}

} // namespace

std::string SessionBusAddressFor(const SessionBusFacts& facts) {
  if (facts.address_given || facts.runtime_bus_exists) return "";
  if (!facts.autolaunched_address.empty()) return facts.autolaunched_address;
  // No transport has this name, so connecting fails at once; leaving the variable unset would
  // bring the launcher back.
  return "disabled:";
}

std::string AutolaunchedAddressIn(std::string_view record) {
  constexpr std::string_view kKey = "DBUS_SESSION_BUS_ADDRESS=";
  std::size_t at = 0;
  while (at < record.size()) {
    std::size_t end = record.find('\n', at);
    if (end == std::string_view::npos) end = record.size();
    std::string_view line = record.substr(at, end - at);
    // Stepping on before the key is tested lets the continue below skip a line without looping on
    // it.
    at = end + 1;
    if (line.substr(0, kKey.size()) != kKey) continue;
    line.remove_prefix(kKey.size());
    // The size test keeps a lone quote from serving as both ends; the loop below then refuses it.
    if (line.size() >= 2 && line.front() == '\'' && line.back() == '\'') line = line.substr(1, line.size() - 2);
    for (char c : line)
      if (static_cast<unsigned char>(c) < 0x20 || c == '\'') return "";
    return std::string(line);
  }
  return "";
}

int ThreadCount() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("Threads:", 0) == 0) return std::atoi(line.c_str() + 8);
  return 0;
}

bool PrepareSdlStartEnvironment(const char* window_class) {
  // An unknown count, 0, is refused just as a second thread is.
  if (ThreadCount() != 1) {
    static bool told = false;
    if (!std::exchange(told, true))
      diag::Report("sdl backend", "the environment for SDL's start is left as it is", "another thread runs already");
    return false;
  }
  // SDL reads the class from here when the video starts.
  if (window_class) setenv("SDL_VIDEO_X11_WMCLASS", window_class, 0);
  SessionBusFacts facts;
  facts.address_given = std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr;
  if (!facts.address_given) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    facts.runtime_bus_exists = runtime && *runtime && IsSocket(std::string(runtime) + "/bus");
    if (!facts.runtime_bus_exists) facts.autolaunched_address = RecordedAddress();
  }
  const std::string address = SessionBusAddressFor(facts);
  // Overwriting loses nothing: the address is non-empty only when the variable was not set.
  if (!address.empty()) setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  return true;
}

} // namespace backend
