// A stand-in Open JTalk install in a folder of the test's: bin/open_jtalk
// (a shell script), dic/sys.dic and voices/m001/m001.htsvoice. The
// script keeps its arguments in args, one a line, and its text in text,
// and writes the WAV file `wav` where -ow says.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace test_support {

inline void WriteFakeOpenJTalk(const std::filesystem::path& root, const std::string& wav) {
  namespace fs = std::filesystem;
  fs::create_directories(root / "bin");
  fs::create_directories(root / "dic");
  fs::create_directories(root / "voices/m001");
  std::ofstream(root / "dic/sys.dic") << "dictionary";
  std::ofstream(root / "voices/m001/m001.htsvoice") << "voice";
  std::ofstream(root / "known.wav", std::ios::binary) << wav;
  const fs::path program = root / "bin/open_jtalk";
  std::ofstream(program) << "#!/bin/sh\n"
                         << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << (root / "args").string() << "'\n"
                         << "while [ $# -gt 1 ]; do [ \"$1\" = -ow ] && out=$2; shift; done\n"
                         << "cp \"$1\" '" << (root / "text").string() << "'\n"
                         << "cp '" << (root / "known.wav").string() << "' \"$out\"\n";
  fs::permissions(program, fs::perms::owner_all);
}

} // namespace test_support
