// Pictures packed by one process and unpacked by another: what comes out of
// the cache is the decoded picture, pixel for pixel, without a decode; a
// file changed in between and damaged packed bytes are not taken.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/gdi/gdi.h"
#include "platform/media/decoders.h"
#include "platform/media/picture.h"
#include "platform/media/picture_handoff.h"

namespace media {
namespace {

namespace fs = std::filesystem;

// Packs pictures, empties the cache to stand for a second process, refills it from the packed
// bytes, and tells by the pixels and by PictureDecodeCount whether a picture came from those bytes
// or from a decode. Each test gets a temporary folder with its own copies of two PNG files, so it
// may overwrite them. The cache outlives a single test, so it is cleared before and after each
// one.
class PictureHandoffTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/picture_handoff_XXXXXX";
    root_ = mkdtemp(pattern);
    const fs::path pngs = fs::path(LN_TEST_SOURCE_DIR) / "pngs";
    fs::copy_file(pngs / "interlaced.png", root_ / "a.png");
    fs::copy_file(pngs / "palette.png", root_ / "b.png");
    ClearPictureCache();
  }
  void TearDown() override {
    ClearPictureCache();
    fs::remove_all(root_);
  }
  std::string Path(const char* name) const { return (root_ / name).string(); }

  // Every pixel of a freshly decoded picture of the file.
  static std::vector<std::uint32_t> Pixels(const Picture& p) {
    std::vector<std::uint32_t> out;
    const gdi::BitmapView v = gdi::ViewBitmap(p.bitmap());
    for (int y = 0; y < v.height; ++y) {
      // The stride counts bytes, so the row is found on the byte pointer before the cast to 32-bit
      // words.
      const auto* row = reinterpret_cast<const std::uint32_t*>(v.row0 + std::ptrdiff_t(y) * v.stride);
      out.insert(out.end(), row, row + v.width);
    }
    return out;
  }

  fs::path root_;
};

TEST_F(PictureHandoffTest, AnUnpackedPictureIsTheDecodedOneWithoutADecode) {
  std::string packed;
  ASSERT_TRUE(PackPicture(Path("a.png"), 1 << 20, &packed));
  // Appends to the same string, so one string carries both pictures.
  ASSERT_TRUE(PackPicture(Path("b.png"), 1 << 20, &packed));
  const std::vector<std::uint32_t> a = Pixels(LoadPicture(Path("a.png")));
  const std::vector<std::uint32_t> b = Pixels(LoadPicture(Path("b.png")));
  ClearPictureCache(); // as in the other process, which decoded nothing

  EXPECT_EQ(UnpackIntoPictureCache(packed), 2);
  // Read after unpacking and compared after both loads, so a decode in either load would show.
  const std::uint64_t decodes = PictureDecodeCount();
  const Picture got_a = LoadPicture(Path("a.png"));
  const Picture got_b = LoadPicture(Path("b.png"));
  EXPECT_EQ(PictureDecodeCount(), decodes);
  ASSERT_EQ(got_a.type(), kPicTypeBitmap);
  EXPECT_EQ(got_a.width(), 13);
  EXPECT_EQ(got_a.height(), 11);
  EXPECT_EQ(Pixels(got_a), a);
  EXPECT_EQ(Pixels(got_b), b);
}

TEST_F(PictureHandoffTest, AFileChangedSinceItWasPackedIsDecodedAfresh) {
  std::string packed;
  ASSERT_TRUE(PackPicture(Path("a.png"), 1 << 20, &packed));
  // The packed bytes still describe the old a.png, so unpacking must take nothing, and the next
  // load has to decode the new content.
  fs::copy_file(Path("b.png"), Path("a.png"), fs::copy_options::overwrite_existing);
  ClearPictureCache();
  EXPECT_EQ(UnpackIntoPictureCache(packed), 0);
  const std::uint64_t decodes = PictureDecodeCount();
  const Picture now = LoadPicture(Path("a.png"));
  // Checked before the next line, whose load of b.png may raise the count as well.
  EXPECT_EQ(PictureDecodeCount(), decodes + 1);
  EXPECT_EQ(Pixels(now), Pixels(LoadPicture(Path("b.png"))));
}

TEST_F(PictureHandoffTest, NothingPastTheLimitOrMissingIsPacked) {
  std::string packed;
  EXPECT_FALSE(PackPicture(Path("missing.png"), 1 << 20, &packed));
  EXPECT_FALSE(PackPicture(Path("a.png"), 100, &packed)) << "13 x 11 pixels take more than 100 bytes";
  // A failed call leaves the string as it was, so pictures packed earlier would survive it.
  EXPECT_EQ(packed, "");
  ASSERT_TRUE(PackPicture(Path("a.png"), 1 << 20, &packed));
  EXPECT_FALSE(PackPicture(Path("b.png"), packed.size() + 100, &packed)) << "the limit counts what is there";
}

TEST_F(PictureHandoffTest, DamagedBytesTakeNothingThatIsNotWhole) {
  std::string packed;
  ASSERT_TRUE(PackPicture(Path("a.png"), 1 << 20, &packed));
  // The length of the first picture alone; cutting at one - 1 damages that picture, while cutting
  // at the very end damages only the second.
  const std::size_t one = packed.size();
  ASSERT_TRUE(PackPicture(Path("b.png"), 1 << 20, &packed));
  ClearPictureCache();
  std::string absurd = packed;
  absurd[7] = '\x7f'; // a width far past the largest side
  // Whole pictures before the damage are kept, so a cut second picture still gives 1. The absurd
  // size gives 0 although the second picture's bytes are intact: nothing after a bad picture is
  // taken.
  const struct {
    const char* what;
    std::string bytes;
    int taken;
  } cases[] = {
      {"nothing", "", 0},
      {"half a header", packed.substr(0, 20), 0},
      {"the first picture cut short", packed.substr(0, one - 1), 0},
      {"the second picture cut short", packed.substr(0, packed.size() - 1), 1},
      {"an absurd size", absurd, 0},
  };
  for (const auto& c : cases) {
    // Each case starts from an empty cache, so pictures taken by an earlier case cannot affect its
    // count.
    ClearPictureCache();
    EXPECT_EQ(UnpackIntoPictureCache(c.bytes), c.taken) << c.what;
  }
}

} // namespace
} // namespace media
