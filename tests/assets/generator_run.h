// Runs a picture generator into a folder of the test's own, as CTest runs
// the tests of one program side by side in separate processes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace generator_run {

inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// Little-endian fields of the binary files (ICO, WAV).
inline unsigned Le16(const std::string& s, std::size_t at) {
  return static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8;
}
inline uint32_t Le32(const std::string& s, std::size_t at) { return Le16(s, at) | uint32_t(Le16(s, at + 2)) << 16; }

// program <folder>, folder = LN_TEST_BINARY_DIR/name, emptied first.
inline std::filesystem::path Generate(const char* program, const std::string& name) {
  const std::filesystem::path folder = std::filesystem::path(LN_TEST_BINARY_DIR) / name;
  std::filesystem::remove_all(folder);
  const std::string command = std::string("\"") + program + "\" \"" + folder.string() + "\"";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return folder;
}

// The folder for the running test, generated on first use.
inline const std::filesystem::path& ForThisTest(const char* program) {
  static const std::filesystem::path folder =
      Generate(program, std::string("out_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  return folder;
}

} // namespace generator_run
