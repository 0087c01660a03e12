// The story checker over the shipped story (clean) and over one small broken
// fixture per message. A fixture folder holds the chapters it needs as UTF-8
// sources (sNN.txt, encoded here to code page 932 with CR LF) or as raw bytes
// (sNN.bin), files.txt naming empty data files to create, absent.txt naming
// chapters to leave out (the others are empty files), and expected.txt with
// the exact report lines.
#include "tools/story_check/check.h"

#include "platform/codepage/cp932.h"
#include "platform/io/utf.h"
#include "tests/assets/generator_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/wait.h>

#include <cstdio>
#include <set>

namespace {

namespace fs = std::filesystem;
using generator_run::ReadAll;

std::vector<std::string> Lines(const fs::path& path) {
  std::vector<std::string> lines;
  std::ifstream file(path);
  for (std::string line; std::getline(file, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

void Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

fs::path Fixtures() { return fs::path(LN_TEST_SOURCE_DIR) / "fixtures"; }

// The data folder a fixture describes, built afresh below the test's folder.
// `user` keeps tests that build the same fixture apart: CTest runs them at
// the same time.
fs::path BuildDataFolder(const std::string& name, const std::string& user = "table") {
  const fs::path source = Fixtures() / name;
  const fs::path folder = fs::path(LN_TEST_BINARY_DIR) / ("data_" + user + "_" + name);
  fs::remove_all(folder);
  const std::vector<std::string> absent = Lines(source / "absent.txt");
  for (int n = 0; n <= 5; ++n) {
    const std::string chapter = "s0" + std::to_string(n);
    if (std::count(absent.begin(), absent.end(), "dat/" + chapter)) continue;
    std::string bytes;
    if (fs::exists(source / (chapter + ".bin"))) {
      bytes = ReadAll(source / (chapter + ".bin"));
    } else {
      std::ifstream text(source / (chapter + ".txt"));
      for (std::string line; std::getline(text, line);) bytes += codepage::Encode932(io::Utf8ToUtf16(line)) + "\r\n";
    }
    Write(folder / "dat" / chapter, bytes);
  }
  for (const std::string& file : Lines(source / "files.txt")) Write(folder / file, "");
  return folder;
}

std::vector<std::string> Formatted(const story_check::Report& report) {
  std::vector<std::string> out;
  for (const story_check::Diagnostic& d : report.diagnostics) out.push_back(story_check::Format(d));
  return out;
}

class BrokenFixture : public ::testing::TestWithParam<std::string> {};

TEST_P(BrokenFixture, ReportsExactlyTheExpectedLines) {
  const story_check::Report report = story_check::CheckStory(BuildDataFolder(GetParam()).string());
  EXPECT_EQ(Formatted(report), Lines(Fixtures() / GetParam() / "expected.txt"));
}

std::vector<std::string> FixtureNames() {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(Fixtures())) {
    if (entry.is_directory()) names.insert(entry.path().filename().string());
  }
  return {names.begin(), names.end()};
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BrokenFixture, ::testing::ValuesIn(FixtureNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(StoryCheck, ShippedStoryIsClean) {
  const story_check::Report report = story_check::CheckStory(LN_APP_DIR);
  EXPECT_EQ(Formatted(report), std::vector<std::string>{});
  EXPECT_EQ(report.totals.chapters, 6);
  // About ten minutes at normal speed: 100 ms a character, waits included.
  const long seconds = report.totals.characters / 10 + report.totals.wait_seconds;
  EXPECT_GT(seconds, 8 * 60);
  EXPECT_LT(seconds, 11 * 60);
}

// The program: report lines and summary on standard output, exit 1 on errors.
std::pair<int, std::string> RunChecker(const std::string& arguments) {
  const std::string command = std::string("\"") + LN_STORY_CHECK + "\" " + arguments + " 2>/dev/null";
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  char buffer[512];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
  const int status = pipe ? pclose(pipe) : -1;
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(StoryCheckProgram, ExitStatusAndSummary) {
  const auto [clean_status, clean] = RunChecker(std::string("\"") + LN_APP_DIR + "\"");
  EXPECT_EQ(clean_status, 0);
  EXPECT_EQ(clean.rfind("story_check: 6 chapters, ", 0), 0u) << clean;
  EXPECT_NE(clean.find(": 0 errors, 0 warnings; "), std::string::npos) << clean;

  const auto [broken_status, broken] = RunChecker("\"" + BuildDataFolder("wait_range", "program").string() + "\"");
  EXPECT_EQ(broken_status, 1);
  EXPECT_EQ(broken.rfind("dat/s00:1:3: error: a wait of 40 seconds", 0), 0u) << broken;
  EXPECT_NE(broken.find(": 2 errors, 0 warnings; "), std::string::npos) << broken;

  const auto [warned_status, warned] =
      RunChecker("\"" + BuildDataFolder("marker_beyond_stage", "program").string() + "\"");
  EXPECT_EQ(warned_status, 0) << "warnings alone do not fail";

  EXPECT_EQ(RunChecker("").first, 2);
}

} // namespace
