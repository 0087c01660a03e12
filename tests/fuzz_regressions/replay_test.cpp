// Every input a fuzzer once broke (fuzz/regressions/<target>/) and every
// seed (fuzz/corpus/<target>/), replayed through the fuzzers' own entry
// points, so that the plain suite keeps them fixed. An entry aborts with
// "fuzz property failed: ..." when a property does not hold; the sanitizer
// build catches the memory faults. Each input runs in a child process with
// an alarm, so a crash or an endless loop fails that input by name instead
// of taking the suite with it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/entries/entries.h"

namespace {

namespace fs = std::filesystem;

struct Target {
  const char* name;
  void (*entry)(const std::uint8_t*, std::size_t);
};

void PrintTo(const Target& t, std::ostream* os) { *os << t.name; }

const Target kTargets[] = {
    {"settings_file", fuzz_entry::SettingsFile},
    {"picture_file", fuzz_entry::PictureFile},
    {"script_line", fuzz_entry::ScriptLines},
    {"message", fuzz_entry::MessageArgument},
};

std::vector<fs::path> Inputs(const std::string& target, const char* kind) {
  std::vector<fs::path> out;
  const fs::path dir = fs::path(LN_FUZZ_DIR) / kind / target;
  if (fs::is_directory(dir))
    for (const fs::directory_entry& e : fs::directory_iterator(dir))
      if (e.is_regular_file() && e.path().filename() != "README") out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

// Far beyond what any kept input needs (milliseconds), even under the sanitizers.
constexpr unsigned kSecondsPerInput = 20;

// How the child running one input ended: "" when it finished cleanly.
std::string RunInChild(const Target& t, const std::string& bytes) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return "cannot fork";
  if (child == 0) {
    alarm(kSecondsPerInput);
    t.entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    std::fflush(nullptr);
    _exit(0);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {}
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
    return "did not finish within " + std::to_string(kSecondsPerInput) + " s (an endless loop?)";
  if (WIFSIGNALED(status)) return std::string("died of ") + strsignal(WTERMSIG(status)) + " (see the lines above)";
  return "exited with " + std::to_string(WEXITSTATUS(status)) + " (see the lines above)";
}

class Replay : public ::testing::TestWithParam<Target> {};

TEST_P(Replay, EveryKeptInputRunsCleanly) {
  const Target t = GetParam();
  const std::vector<fs::path> seeds = Inputs(t.name, "corpus");
  // Without its seeds a target would replay nothing and prove nothing.
  ASSERT_FALSE(seeds.empty()) << "no seeds in fuzz/corpus/" << t.name;
  std::vector<fs::path> all = Inputs(t.name, "regressions");
  all.insert(all.end(), seeds.begin(), seeds.end());
  for (const fs::path& p : all) {
    std::ifstream in(p, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(RunInChild(t, bytes), "") << p.string();
  }
}

INSTANTIATE_TEST_SUITE_P(Fuzz, Replay, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<Target>& i) { return std::string(i.param.name); });

} // namespace
