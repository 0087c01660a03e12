/*
 * Tries the environment first and asks the password database only when HOME is unusable; an empty
 * variable fails the leading-slash test just like an unset one.
 */
#include "platform/io/xdg_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace io {

std::string XdgFolder(const char* variable, const char* under_home) {
  const char* set = std::getenv(variable);
  if (set && set[0] == '/') return set;
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/" + under_home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return std::string(pw->pw_dir) + "/" + under_home;
  return "/tmp";
}

} // namespace io
