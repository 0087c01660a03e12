// Whole-file reads of whatever a path names: only regular files within the
// limit come back, and nothing blocks.
#include "platform/io/read_file.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Gives each test a scratch folder that is removed afterwards. The process id in its name keeps
// test processes running at the same time apart.
class ReadFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("read_file_test_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Write(const std::string& name, const std::string& bytes) {
    const fs::path p = dir_ / name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before its path is returned.
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  fs::path dir_;
};

TEST_F(ReadFileTest, RegularFilesWithinTheLimitAreReadWhole) {
  // The limit is inclusive: 5 bytes pass a limit of 5, and 6 fail.
  EXPECT_EQ(io::ReadFile(Write("a", "hello"), 5).bytes, "hello");
  // An empty file is a success, so callers have to look at ok and not at whether bytes is empty.
  EXPECT_TRUE(io::ReadFile(Write("empty", ""), 5).ok);
  const io::FileBytes big = io::ReadFile(Write("b", "hello!"), 5);
  EXPECT_FALSE(big.ok);
  EXPECT_TRUE(big.bytes.empty());
  EXPECT_NE(big.reason.find("larger"), std::string::npos);
}

TEST_F(ReadFileTest, AnythingElseIsRefusedWithAReasonAndWithoutBlocking) {
  const std::string fifo = (dir_ / "fifo").string();
  // Nobody ever writes to this pipe. A plain blocking open for reading would wait forever, so a
  // regression shows as a hang.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    std::string reason;
  } cases[] = {
      {fifo, "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {dir_.string(), "a folder, not a file"},
      {(dir_ / "missing").string(), "no such file"},
      {std::string("a\0b", 3), "not a valid file name"},
  };
  for (const Case& c : cases) {
    const io::FileBytes got = io::ReadFile(c.path, 1 << 20);
    EXPECT_FALSE(got.ok) << c.path;
    EXPECT_EQ(got.reason, c.reason) << c.path;
  }
}

} // namespace
