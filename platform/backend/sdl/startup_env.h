// The environment SDL's start reads, set up so that it costs no more than it
// must. SDL connects to the session bus at video start (for the input
// method); with no address given, the bus library forks a launcher program
// to look for or start one, which costs milliseconds of every start-up.
#pragma once

#include <string>
#include <string_view>

namespace backend {

// What is known of the session bus before SDL starts.
struct SessionBusFacts {
  bool address_given = false;       // DBUS_SESSION_BUS_ADDRESS is set (even empty)
  bool runtime_bus_exists = false;  // $XDG_RUNTIME_DIR/bus is there: found without a fork
  std::string autolaunched_address; // the address a launcher recorded for this display, if any
};

// The value to give DBUS_SESSION_BUS_ADDRESS, or "" to leave it alone. A bus
// that can be found without the launcher is used; otherwise the bus library
// is told there is none, and the input method is reached through X instead.
std::string SessionBusAddressFor(const SessionBusFacts& facts);

// The address in a launcher's record file (lines NAME=VALUE, the value maybe
// in single quotes), or "" when the text holds none.
std::string AutolaunchedAddressIn(std::string_view record);

// The threads of this process (its /proc/self/status), or 0 when unknown.
int ThreadCount();

// Sets the environment accordingly, with the X11 class SDL names its
// windows by (one the user set wins). Call before SDL_Init. It changes the
// environment only while the process has a single thread, since setenv is
// not safe beside another thread reading the environment: with more, it
// sets nothing, says so once, and answers false.
bool PrepareSdlStartEnvironment(const char* window_class);

} // namespace backend
