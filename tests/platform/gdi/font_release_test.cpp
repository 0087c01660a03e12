// Letting go of fontconfig once the faces are found: the faces and glyphs
// stay, nothing is looked up again for a font asked for before, and a new
// one is found after fontconfig reads its configuration anew.
// A program of its own: fontconfig's state belongs to the whole process.
#include <gtest/gtest.h>

#include "platform/gdi/font.h"

namespace gdi {
namespace {

bool Drawn(const Glyph& g) {
  for (std::uint8_t c : g.coverage)
    if (c) return true;
  return false;
}

TEST(FontRelease, FacesStayAndANewFaceIsFoundAfterwards) {
  if (JapaneseFaceFile().empty()) GTEST_SKIP() << "no face covering Japanese is installed";
  const std::shared_ptr<const SizedFace> regular = SizedFaceFor(FontSpec{"ＭＳ Ｐゴシック", 12, FW_NORMAL});
  const Glyph a = regular->GlyphFor(U'あ');
  EXPECT_TRUE(ReleaseFontLookup());
  EXPECT_FALSE(ReleaseFontLookup()) << "nothing asked since";

  EXPECT_EQ(SizedFaceFor(FontSpec{"ＭＳ Ｐゴシック", 12, FW_NORMAL}), regular);
  EXPECT_EQ(SizedFaceFor(FontSpec{"ＭＳ Ｐゴシック", 20, FW_NORMAL})->file(), regular->file()) << "a new size";
  EXPECT_FALSE(ReleaseFontLookup()) << "a known face at any size needs no lookup";
  EXPECT_TRUE(Drawn(regular->GlyphFor(U'い'))) << "a glyph not drawn before";
  EXPECT_EQ(regular->GlyphFor(U'あ').coverage, a.coverage);

  const std::shared_ptr<const SizedFace> bold = SizedFaceFor(FontSpec{"ＭＳ Ｐゴシック", 12, FW_BOLD});
  EXPECT_FALSE(bold->file().empty());
  EXPECT_TRUE(Drawn(bold->GlyphFor(U'あ')));
  EXPECT_TRUE(ReleaseFontLookup()) << "bold was looked up";
}

} // namespace
} // namespace gdi
