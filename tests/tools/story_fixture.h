// Small stories for the checker, built from a fixture folder: the chapters
// it needs as UTF-8 sources (sNN.txt, encoded to code page 932 with CR LF),
// raw bytes (sNN.bin), chapters left in UTF-8 (sNN.utf8, and sNN.bom with a
// byte-order mark), absent.txt naming chapters to leave out (the others are
// empty files), files.txt naming data files to make, and expected.txt with
// the exact report lines (paths below the data folder).
//
// files.txt, one a line: "path [kind args]". Without a kind a picture in
// img/ is a BMP of its role's size (a sprite transparent on its right half)
// and any other file is empty. Kinds: "bmp W H", "png-alpha W H",
// "jpeg W H" (keyed on its right half), "webp", "random N" (bytes), "fifo", "link TARGET".
#pragma once

#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/codepage/cp932.h"
#include "platform/io/utf.h"
#include "platform/media/png_writer.h"
#include "tests/assets/generator_run.h"
#include "tests/support/jpeg_writer.h"

namespace story_fixture {

namespace fs = std::filesystem;

inline std::vector<std::string> Lines(const fs::path& path) {
  std::vector<std::string> lines;
  std::ifstream file(path);
  for (std::string line; std::getline(file, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

inline void Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

inline fs::path Fixtures() { return fs::path(LN_FIXTURES_DIR); }

// The key colour on the right half of a sprite, a figure colour elsewhere.
inline std::uint32_t FixturePixel(int x, int w, bool sprite) {
  if (sprite && x >= w / 2) return 0xFFFF0080;
  return 0xFF3060C0;
}

inline void SaveSurface(const fs::path& path, int w, int h, bool sprite, const std::string& kind) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < w; ++x) row[x] = kind == "png-alpha" && x >= w / 2 ? 0 : FixturePixel(x, w, sprite);
  }
  fs::create_directories(path.parent_path());
  const auto* words = static_cast<const std::uint32_t*>(s->pixels); // no padding at 32 bits
  if (kind == "jpeg") test_support::WriteJpegFile(path.string(), words, w, h, 90);
  else if (kind == "png-alpha") media::WritePngFile(path.string(), words, w, h, media::PngChannels::Rgba);
  else SDL_SaveBMP(s, path.c_str());
  SDL_FreeSurface(s);
}

inline std::string RandomBytes(std::size_t n) {
  std::string bytes(n, '\0');
  std::uint32_t x = 12345;
  for (char& c : bytes) c = char((x = x * 1103515245u + 12345u) >> 16);
  bytes[0] = 'Z'; // no picture begins so
  return bytes;
}

inline void MakeFile(const fs::path& folder, const std::string& spec) {
  std::istringstream in(spec);
  std::string relative, kind;
  in >> relative >> kind;
  const fs::path path = folder / relative;
  const std::string name = path.filename().string();
  const bool picture = relative.rfind("img/", 0) == 0;
  const bool stage = name.rfind("back", 0) == 0 || name.rfind("sibent", 0) == 0;
  fs::create_directories(path.parent_path());
  if (kind.empty()) {
    if (picture) SaveSurface(path, stage ? 600 : 200, 400, !stage, "bmp");
    else Write(path, "");
  } else if (kind == "bmp" || kind == "png-alpha" || kind == "jpeg") {
    int w = 0, h = 0;
    in >> w >> h;
    SaveSurface(path, w, h, !stage || kind == "jpeg", kind); // a JPEG keyed, for overlays too
  } else if (kind == "webp") {
    Write(path, std::string("RIFF\x24\0\0\0WEBPVP8 \x18\0\0\0", 20) + std::string(24, '\0'));
  } else if (kind == "random") {
    std::size_t n = 0;
    in >> n;
    Write(path, RandomBytes(n));
  } else if (kind == "fifo") {
    ::mkfifo(path.c_str(), 0600);
  } else if (kind == "link") {
    std::string target;
    in >> target;
    fs::create_symlink(target, path);
  }
}

inline std::string ChapterBytes(const fs::path& source, const std::string& chapter) {
  if (fs::exists(source / (chapter + ".bin"))) return generator_run::ReadAll(source / (chapter + ".bin"));
  if (fs::exists(source / (chapter + ".utf8"))) return generator_run::ReadAll(source / (chapter + ".utf8"));
  if (fs::exists(source / (chapter + ".bom")))
    return "\xEF\xBB\xBF" + generator_run::ReadAll(source / (chapter + ".bom"));
  std::string bytes;
  std::ifstream text(source / (chapter + ".txt"));
  for (std::string line; std::getline(text, line);) bytes += codepage::Encode932(io::Utf8ToUtf16(line)) + "\r\n";
  return bytes;
}

// The data folder a fixture describes, built afresh below the test's folder.
// `user` keeps tests that build the same fixture apart: CTest runs them at
// the same time.
inline fs::path BuildDataFolder(const std::string& name, const std::string& user) {
  const fs::path source = Fixtures() / name;
  const fs::path folder = fs::path(LN_TEST_BINARY_DIR) / ("data_" + user + "_" + name);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  fs::create_directories(folder / "dat");
  const std::vector<std::string> absent = Lines(source / "absent.txt");
  const std::vector<std::string> files = Lines(source / "files.txt");
  for (int n = 0; n <= 5; ++n) {
    const std::string chapter = "s0" + std::to_string(n);
    const auto named = [&](const std::string& line) { return line.rfind("dat/" + chapter, 0) == 0; };
    if (std::any_of(absent.begin(), absent.end(), named) || std::any_of(files.begin(), files.end(), named)) continue;
    Write(folder / "dat" / chapter, ChapterBytes(source, chapter));
  }
  for (const std::string& file : files) MakeFile(folder, file);
  return folder;
}

// Every fixture folder, by name.
inline std::vector<std::string> FixtureNames() {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(Fixtures()))
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

} // namespace story_fixture
