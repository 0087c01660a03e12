// The story checker over the shipped story (clean) and over one small broken
// fixture per message (story_fixture.h says how a fixture is written).
#include "tools/story_check/check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <future>

#include "tests/tools/story_fixture.h"

namespace {

namespace fs = std::filesystem;
using story_fixture::BuildDataFolder;
using story_fixture::Fixtures;
using story_fixture::Lines;

// Report lines with the data folder left out, as expected.txt has them.
std::vector<std::string> Formatted(const story_check::Report& report, const std::string& folder) {
  std::vector<std::string> out;
  for (const story_check::Diagnostic& d : report.diagnostics) {
    std::string line = story_check::Format(d);
    // With a start position of 0, rfind can match only at the beginning, so this is a starts-with
    // test. The extra 1 removes the slash too: with folder "/tmp/a", "/tmp/a/dat/s00:1:3: error"
    // becomes "dat/s00:1:3: error". A line that begins with another path is kept whole.
    if (line.rfind(folder + "/", 0) == 0) line.erase(0, folder.size() + 1);
    out.push_back(line);
  }
  return out;
}

// The check, failed (and the program ended) when it does not come back
// within seconds: a FIFO or a device must never hold it.
story_check::Report CheckWithin(const story_check::Request& request, int seconds) {
  // The lambda copies the request, so the worker thread does not depend on the caller's object
  // while it runs.
  auto done = std::async(std::launch::async, [request] { return story_check::CheckStory(request); });
  if (done.wait_for(std::chrono::seconds(seconds)) != std::future_status::ready) {
    ADD_FAILURE() << "the check of " << request.data_folder << " did not end within " << seconds << " s";
    // Returning or throwing would not get away from a stuck check, because the destructor of a
    // future made by std::async waits for its task. _Exit ends the process without running
    // destructors, so the tests after this one do not run either.
    std::_Exit(1);
  }
  return done.get();
}

class BrokenFixture : public ::testing::TestWithParam<std::string> {};

TEST_P(BrokenFixture, ReportsExactlyTheExpectedLines) {
  const std::string folder = BuildDataFolder(GetParam(), "table").string();
  const story_check::Report report = CheckWithin(story_check::Request{folder, {}}, 20);
  // Whole vectors are compared, so an extra, missing or reordered line fails as well as a changed
  // one.
  EXPECT_EQ(Formatted(report, folder), Lines(Fixtures() / GetParam() / "expected.txt"));
}

// Each name becomes the suffix of its test's name, so it must be unique and hold only what gtest
// accepts there: letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Fixtures, BrokenFixture, ::testing::ValuesIn(story_fixture::FixtureNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(StoryCheck, ShippedStoryIsClean) {
  const story_check::Report report = story_check::CheckStory(story_check::Request{LN_APP_DIR, {LN_STORY_SOURCES}});
  EXPECT_EQ(Formatted(report, LN_APP_DIR), std::vector<std::string>{});
  EXPECT_EQ(report.totals.chapters, 6);
  // About ten minutes at normal speed: 100 ms a character, waits included.
  const long seconds = report.totals.characters / 10 + report.totals.wait_seconds;
  EXPECT_GT(seconds, 8 * 60);
  EXPECT_LT(seconds, 11 * 60);
}

// The program: report lines and summary on standard output.
std::pair<int, std::string> RunChecker(const std::string& arguments, bool with_stderr = false) {
  // The shell parses this string, so callers must quote the paths inside arguments themselves.
  // Standard error is either merged into the captured text or dropped.
  const std::string command =
      std::string("\"") + LN_STORY_CHECK + "\" " + arguments + (with_stderr ? " 2>&1" : " 2>/dev/null");
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  // A line longer than the buffer arrives in pieces and is joined again by the appending. Reading
  // goes on to end of file before pclose waits for the program and collects its status.
  char buffer[512];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
  const int status = pipe ? pclose(pipe) : -1;
  // A failed popen leaves status at -1, which does not count as a normal exit, so the caller gets
  // -1, a value no real exit status can equal.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// Double quotes keep a path with spaces as one argument. The path must hold no double quote,
// dollar sign or backquote, which the shell interprets even there.
std::string Quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

TEST(StoryCheckProgram, ExitStatusAndSummary) {
  // Under --strict a warning also fails the run, so status 0 here rules out both kinds of finding.
  const auto [clean_status, clean] = RunChecker("--strict " + Quoted(LN_APP_DIR));
  EXPECT_EQ(clean_status, 0);
  EXPECT_EQ(clean.rfind("story_check: 6 chapters, ", 0), 0u) << clean;
  EXPECT_NE(clean.find(": 0 errors, 0 warnings; "), std::string::npos) << clean;

  const fs::path waits = BuildDataFolder("wait_range", "program");
  const auto [broken_status, broken] = RunChecker(Quoted(waits));
  EXPECT_EQ(broken_status, 1);
  EXPECT_EQ(broken.rfind(waits.string() + "/dat/s00:1:3: error: a wait of 40 seconds", 0), 0u) << broken;
  EXPECT_NE(broken.find(": 2 errors, 0 warnings; "), std::string::npos) << broken;

  // Paths as the user gave them, so an editor can jump to them.
  const fs::path marker = BuildDataFolder("marker_beyond_stage", "program");
  // The folder is given with a trailing slash, yet the expected path has a single one before dat.
  const auto [warned_status, warned] = RunChecker(Quoted(marker.string() + "/"));
  EXPECT_EQ(warned_status, 0) << "warnings alone do not fail";
  EXPECT_EQ(warned.rfind(marker.string() + "/dat/s00:1:3: warning: ", 0), 0u) << warned;
  // The same data moves from status 0 to 1 through the option alone.
  EXPECT_EQ(RunChecker("--strict " + Quoted(marker)).first, 1) << "unless --strict";
}

TEST(StoryCheckProgram, HelpVersionAndUsageErrors) {
  const auto [help_status, help] = RunChecker("--help");
  EXPECT_EQ(help_status, 0);
  EXPECT_EQ(help.rfind("Usage: story_check ", 0), 0u) << help;
  EXPECT_NE(help.find("Exit status: 0"), std::string::npos) << help;
  const auto [version_status, version] = RunChecker("--version");
  EXPECT_EQ(version_status, 0);
  EXPECT_EQ(version.rfind("story_check ", 0), 0u) << version;

  // In order: no folder, an unknown option, two folders, a folder that does not exist, a source
  // that does not exist, and --source without its value.
  for (const std::string& wrong : {std::string(""), std::string("--frobnicate ") + LN_APP_DIR,
                                   Quoted(LN_APP_DIR) + " " + Quoted(LN_APP_DIR), std::string("/nonexistent/folder"),
                                   "--source /nonexistent/notes.txt " + Quoted(LN_APP_DIR), std::string("--source")}) {
    // Standard error is merged in, so the message and usage are found whichever stream carries
    // them. Status 2 keeps a wrong call apart from a story with errors, which gives 1.
    const auto [status, output] = RunChecker(wrong, true);
    EXPECT_EQ(status, 2) << wrong;
    EXPECT_EQ(output.rfind("story_check: ", 0), 0u) << wrong << ": " << output;
    EXPECT_NE(output.find("\nUsage: story_check FOLDER"), std::string::npos) << wrong << ": " << output;
  }
}

// A mistake planted in a UTF-8 source, below two note lines, is reported at
// the source's file and line; a source edited since the build is noticed.
TEST(StoryCheckSources, ReportsAtTheSourceFileAndLine) {
  const fs::path root = fs::path(LN_TEST_BINARY_DIR) / "sources";
  // Clears what an earlier run left in the build folder.
  fs::remove_all(root);
  const fs::path data = BuildDataFolder("missing_argument", "sources"); // for its other chapters
  const fs::path story = root / "story";
  story_fixture::Write(story / "s00.txt", "# a note\nA\n# another note\n\n0 40\n8 0 ,done\n");
  for (int n = 1; n <= 5; ++n) story_fixture::Write(story / ("s0" + std::to_string(n) + ".txt"), "8 0 ,fine\n");
  for (int n = 0; n <= 5; ++n) {
    const std::string name = "s0" + std::to_string(n);
    const std::string encode = std::string("\"") + LN_ENCODE_CHAPTER + "\" " + Quoted(story / (name + ".txt")) + " " +
                               Quoted(data / "dat" / name);
    // Each encoding replaces the fixture's chapter of that name. If one fails the test stops, as
    // the report would then describe the fixture's text and not these sources.
    ASSERT_EQ(std::system(encode.c_str()), 0) << encode;
  }

  const auto [status, output] = RunChecker("--source " + Quoted(story) + " " + Quoted(data));
  EXPECT_EQ(status, 1);
  // Column 3 is where the argument starts in "0 40", after the command and the space.
  EXPECT_EQ(output.rfind(story.string() + "/s00.txt:5:3: error: a wait of 40 seconds", 0), 0u) << output;

  // One source file stands for its chapter alone.
  const story_check::Report one =
      story_check::CheckStory(story_check::Request{data.string(), {(story / "s00.txt").string()}});
  // Must be an ASSERT, since the lines below index the first element.
  ASSERT_EQ(one.diagnostics.size(), 1u);
  EXPECT_EQ(one.diagnostics[0].file, (story / "s00.txt").string());
  EXPECT_EQ(one.diagnostics[0].line, 5);

  story_fixture::Write(story / "s00.txt", "# a note\nA\n# another note\n\n0 40\n8 0 ,changed\n");
  const story_check::Report stale = story_check::CheckStory(story_check::Request{data.string(), {story.string()}});
  ASSERT_FALSE(stale.diagnostics.empty());
  EXPECT_EQ(
      story_check::Format(stale.diagnostics[0]),
      story.string() + "/s00.txt:6:1: warning: " + data.string() +
          "/dat/s00 is older than this source (they differ from the chapter's line 4 on): build again, then check");
}

// What the checker prints is escaped as the player's reports are, and every
// source it was told of but cannot read is an error with its reason.
TEST(StoryCheckSources, UnreadableSourcesAreErrorsAndOutputIsEscaped) {
  const fs::path root = fs::path(LN_TEST_BINARY_DIR) / "unreadable_sources";
  // Needed before the setup as well as at the end: mkfifo and create_symlink fail on a name that
  // exists, and a failed ASSERT returns before the final removal.
  fs::remove_all(root);
  const fs::path data = BuildDataFolder("missing_argument", "unreadable");
  // Plants a raw escape byte in a file name that the report will quote. The hex escape ends at the
  // bracket, which is not a hex digit.
  story_fixture::Write(data / "dat" / "s01", "2 \x1b[31mred.wav\r\n");
  const fs::path story = root / "story";
  fs::create_directories(story / "s03.txt");
  story_fixture::Write(story / "s00.txt", "8 0 ,fine\n");
  // Opening a FIFO for reading normally blocks until a writer appears, and /dev/zero below never
  // reaches an end, so neither can be read like an ordinary file.
  ASSERT_EQ(mkfifo((story / "s01.txt").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", story / "s02.txt");
  story_fixture::Write(story / "s04.txt", std::string(8 * 1024 * 1024, 'x')); // past the 4 MiB a chapter may have
  fs::create_directories(root / "empty");

  const auto [status, output] =
      RunChecker("--source " + Quoted(story) + " --source " + Quoted(root / "empty") + " " + Quoted(data));
  EXPECT_EQ(status, 1);
  // There is no s05.txt in the story folder, which gives the missing-file line. For the FIFO and
  // the device the expected text stops before the reason, so its wording is left open.
  for (const std::string& expected : {story.string() + "/s01.txt:1:1: error: the source cannot be read: ",
                                      story.string() + "/s02.txt:1:1: error: the source cannot be read: ",
                                      story.string() + "/s03.txt:1:1: error: the source cannot be read: a folder",
                                      story.string() + "/s04.txt:1:1: error: the source cannot be read: larger",
                                      story.string() + "/s05.txt:1:1: error: the source folder has no s05.txt",
                                      (root / "empty").string() + ":1:1: error: the folder holds no chapter source"})
    EXPECT_NE(("\n" + output).find("\n" + expected), std::string::npos) << expected << "\n" << output;
  EXPECT_EQ(output.find('\x1b'), std::string::npos) << "a control byte reached the terminal";
  // The doubled backslash stands for one, so this looks for the byte spelled out as the four
  // visible characters \x1B.
  EXPECT_NE(output.find("\\x1B[31mred.wav"), std::string::npos) << output;
  fs::remove_all(root);
}

} // namespace
