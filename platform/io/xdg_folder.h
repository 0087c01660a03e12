// The user's base folders as the XDG base-directory rules find them, read
// at each call (a test, or the desktop, may change the environment).
#pragma once

#include <string>

namespace io {

// $variable when it is an absolute path (a relative one is to be ignored),
// else `under_home` below $HOME, or below the home the password database
// gives, or /tmp when there is none.
//   XdgFolder("XDG_CONFIG_HOME", ".config")
std::string XdgFolder(const char* variable, const char* under_home);

} // namespace io
