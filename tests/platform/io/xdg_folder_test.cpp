// Where the user's base folders are found, under each environment.
#include "platform/io/xdg_folder.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace io {
namespace {

// Sets a variable for the scope (absent: unset), and puts back what was there.
class ScopedEnv {
public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    // Copied into a string before the change below, since setenv and unsetenv may invalidate the
    // pointer getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

private:
  // Not copied, so the name must outlive the object; the string literals below do.
  const char* name_;
  // Holds nothing if the variable was unset, which is kept apart from one set to "".
  std::optional<std::string> old_;
};

TEST(XdgFolder, TheVariableWhenAbsoluteThenHomeThenThePasswordDatabase) {
  const passwd* pw = getpwuid(getuid());
  // Expected when HOME is relative or unset, so it depends on the account running the test.
  const std::string own_home = pw && pw->pw_dir ? pw->pw_dir : "/tmp";
  struct Case {
    std::optional<std::string> variable, home;
    std::string expected;
  };
  const Case cases[] = {
      {"/data/here", "/home/u", "/data/here"},
      {"relative/ignored", "/home/u", "/home/u/.local/share"},
      {"", "/home/u", "/home/u/.local/share"},
      {std::nullopt, "/home/u", "/home/u/.local/share"},
      {std::nullopt, "relative", own_home + "/.local/share"},
      {std::nullopt, std::nullopt, own_home + "/.local/share"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variable.value_or("(unset)") + " " + c.home.value_or("(unset)"));
    // Both last until the iteration ends, so XdgFolder sees them and the next case starts from the
    // original environment.
    const ScopedEnv variable("XDG_DATA_HOME", c.variable), home("HOME", c.home);
    EXPECT_EQ(XdgFolder("XDG_DATA_HOME", ".local/share"), c.expected);
  }
}

} // namespace
} // namespace io
