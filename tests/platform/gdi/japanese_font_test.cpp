// Japanese text in any locale with whatever Japanese face is installed: with
// a fontconfig configuration that offers VL Gothic as its only Japanese face
// (no IPA face; DejaVu beside it, which an English locale prefers) the
// design's faces still draw Japanese glyphs, not boxes.
// A program of its own: fontconfig reads its configuration once.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/gdi/font.h"

namespace gdi {
namespace {

namespace fs = std::filesystem;

constexpr const char* kVlGothicFolder = "/usr/share/fonts/truetype/vlgothic";
constexpr const char* kDejaVuFolder = "/usr/share/fonts/truetype/dejavu";

bool SameGlyph(const Glyph& a, const Glyph& b) {
  return a.width == b.width && a.height == b.height && a.coverage == b.coverage;
}

TEST(JapaneseFont, OnlyVlGothicInAnEnglishLocaleStillDrawsJapanese) {
  if (!fs::exists(kVlGothicFolder)) GTEST_SKIP() << "fonts-vlgothic is not installed (scripts/deps/test-fonts)";
  const fs::path dir = fs::path(LN_TEST_BINARY_DIR) / "japanese_font";
  fs::create_directories(dir / "cache");
  std::ofstream(dir / "fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>" << kVlGothicFolder
                                    << "</dir>\n  <dir>" << kDejaVuFolder << "</dir>\n  <cachedir>"
                                    << (dir / "cache").string() << "</cachedir>\n</fontconfig>\n";
  setenv("FONTCONFIG_FILE", (dir / "fonts.conf").c_str(), 1);
  setenv("LANG", "en_US.UTF-8", 1);
  unsetenv("LC_ALL");

  EXPECT_NE(JapaneseFaceFile().find("VL-"), std::string::npos) << JapaneseFaceFile();
  for (const char* face : {"ＭＳ Ｐゴシック", "ＭＳ ゴシック", "Some Face Nobody Has"}) {
    SCOPED_TRACE(face);
    testing::internal::CaptureStderr(); // "not installed; using ..." once per face
    const std::shared_ptr<const SizedFace> sized = SizedFaceFor(FontSpec{face, 12, FW_NORMAL, SHIFTJIS_CHARSET});
    testing::internal::GetCapturedStderr();
    EXPECT_NE(sized->file().find("VL-"), std::string::npos) << sized->file();
    // A character no face has gives the missing-glyph box; Japanese must not.
    const Glyph& box = sized->GlyphFor(U'\U0010FFFD');
    for (char32_t c : {U'あ', U'漢', U'ン', U'「'}) {
      const Glyph& g = sized->GlyphFor(c);
      EXPECT_GT(g.width * g.height, 0) << std::hex << std::uint32_t(c);
      EXPECT_FALSE(SameGlyph(g, box)) << std::hex << std::uint32_t(c);
    }
  }
}

} // namespace
} // namespace gdi
