#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/io/paths.h"

namespace io {
namespace {

namespace fs = std::filesystem;

// Each case lays out a fresh tree of folders (a trailing "/" makes a folder,
// anything else a file) and asks where the data is for the executable's folder.
TEST(DataFolderTest, BesideTheExecutableFirstThenTheSharedFolderOfItsPrefix) {
  struct Case {
    const char* what;
    std::vector<const char*> entries;
    const char* exe_folder;
    const char* expected;
  };
  const Case cases[] = {
      {"runnable folder", {"lumina/dat/", "lumina/img/"}, "lumina", "lumina"},
      {"installed prefix", {"usr/bin/", "usr/share/lumina-nocturne/dat/"}, "usr/bin", "usr/share/lumina-nocturne"},
      {"beside wins over the prefix", {"usr/bin/dat/", "usr/share/lumina-nocturne/dat/"}, "usr/bin", "usr/bin"},
      {"a file named dat is no data",
       {"usr/bin/dat", "usr/share/lumina-nocturne/dat/"},
       "usr/bin",
       "usr/share/lumina-nocturne"},
      {"shared folder without dat", {"usr/bin/", "usr/share/lumina-nocturne/img/"}, "usr/bin", "usr/bin"},
      {"nothing anywhere", {"usr/bin/"}, "usr/bin", "usr/bin"},
  };
  const fs::path root = fs::path(LN_TEST_BINARY_DIR) / "data_folder";
  for (const Case& c : cases) {
    fs::remove_all(root);
    for (const std::string entry : c.entries) {
      if (entry.back() == '/') fs::create_directories(root / entry);
      else {
        fs::create_directories((root / entry).parent_path());
        std::ofstream(root / entry) << "x";
      }
    }
    EXPECT_EQ(DataFolderFor((root / c.exe_folder).string()), (root / c.expected).string()) << c.what;
  }
  fs::remove_all(root);
}

} // namespace
} // namespace io
