/*
 * Stops the process on a broken property and hands out scratch folders, whose paths collect in one
 * mutex-guarded list that an exit handler walks to delete them.
 */
#include "fuzz/entries/common.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

namespace fuzz_entry {

void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz property failed: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

namespace {

std::mutex g_mutex;
std::vector<std::string>* g_folders = nullptr;

void RemoveFolders() {
  // With an error code remove_all reports failure without throwing, so the remaining folders are
  // still tried.
  std::error_code ec;
  for (const std::string& f : *g_folders) std::filesystem::remove_all(f, ec);
}

} // namespace

std::string TemporaryFolder(const char* tag) {
  const char* tmp = std::getenv("TMPDIR");
  // Memory-backed when there is one: the store fsyncs every write.
  std::string base = tmp && tmp[0] == '/' ? tmp : access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string pattern = base + "/ln_fuzz_" + tag + "_XXXXXX";
  // mkdtemp writes the real name over the X's in place.
  if (!mkdtemp(pattern.data())) Fail("cannot make a temporary folder in " + base);
  std::lock_guard lock(g_mutex);
  if (!g_folders) {
    g_folders = new std::vector<std::string>;
    std::atexit(RemoveFolders);
  }
  g_folders->push_back(pattern);
  return pattern;
}

} // namespace fuzz_entry
