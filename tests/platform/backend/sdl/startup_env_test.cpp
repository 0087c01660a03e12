#include "platform/backend/sdl/startup_env.h"

#include <gtest/gtest.h>

namespace backend {
namespace {

TEST(StartupEnvironment, ABusFoundWithoutTheLauncherIsUsedOtherwiseNoneIsTried) {
  struct Case {
    SessionBusFacts facts;
    std::string expected;
  } cases[] = {
      {{true, false, ""}, ""},                          // the session gave an address
      {{true, true, "unix:path=/x"}, ""},               // ... whatever else is there
      {{false, true, ""}, ""},                          // the bus library finds the runtime socket itself
      {{false, false, "unix:path=/x"}, "unix:path=/x"}, // a launched bus of this display
      {{false, false, ""}, "disabled:"},                // nothing: no launcher fork
  };
  for (const Case& c : cases) EXPECT_EQ(SessionBusAddressFor(c.facts), c.expected);
}

TEST(StartupEnvironment, ReadsTheAddressOutOfALauncherRecord) {
  EXPECT_EQ(AutolaunchedAddressIn("# comment\nDBUS_SESSION_BUS_ADDRESS='unix:abstract=/tmp/d,guid=1'\n"
                                  "DBUS_SESSION_BUS_PID=42\n"),
            "unix:abstract=/tmp/d,guid=1");
  EXPECT_EQ(AutolaunchedAddressIn("DBUS_SESSION_BUS_ADDRESS=unix:path=/run/b"), "unix:path=/run/b");
  EXPECT_EQ(AutolaunchedAddressIn(""), "");
  EXPECT_EQ(AutolaunchedAddressIn("DBUS_SESSION_BUS_PID=42\n"), "");
  EXPECT_EQ(AutolaunchedAddressIn("DBUS_SESSION_BUS_ADDRESS='unix:path=/a\x1b[2J'\n"), ""); // garbage
  EXPECT_EQ(AutolaunchedAddressIn("DBUS_SESSION_BUS_ADDRESS='unix"), "");                   // truncated
}

} // namespace
} // namespace backend
