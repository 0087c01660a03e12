// What the entry points share: a failed property stops the process with
// one line saying which, and a temporary folder that goes at exit.
#pragma once

#include <string>

namespace fuzz_entry {

// Prints "fuzz property failed: what" and aborts.
[[noreturn]] void Fail(const std::string& what);
inline void Check(bool holds, const std::string& what) {
  if (!holds) Fail(what);
}

// A fresh folder under $TMPDIR (or /dev/shm, else /tmp), removed at exit.
std::string TemporaryFolder(const char* tag);

} // namespace fuzz_entry
