// The threads this process has, read from /proc/self/task.
//
//   const auto now = test_support::ThreadsOnceSettled(before.all + 1, "SDLAudio");
//   EXPECT_EQ(now.all, before.all + 1);
//
// A thread that has been joined can still be listed for a moment while the
// kernel finishes its exit (on a loaded machine, long enough to be seen), so
// a count that is expected to fall is read again until it does or 2 s pass.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>

namespace test_support {

struct ProcessThreads {
  int all = 0;
  int named = 0; // those whose name begins with the prefix asked for
};

inline ProcessThreads ListThreads(std::string_view prefix = {}) {
  ProcessThreads t;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::string name;
    std::ifstream(task.path() / "comm") >> name;
    ++t.all;
    t.named += !prefix.empty() && name.starts_with(prefix);
  }
  return t;
}

inline ProcessThreads ThreadsOnceSettled(int want_all, std::string_view prefix = {}) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  ProcessThreads t = ListThreads(prefix);
  while (t.all != want_all && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    t = ListThreads(prefix);
  }
  return t;
}

} // namespace test_support
