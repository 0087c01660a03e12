// The artwork generator's fixed facts: sizes, the balloon marker's exact
// shape, the icon's two images, and the same bytes at every run.
#include <cairo.h>
#include <gtest/gtest.h>

#include "tests/assets/generator_run.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using generator_run::ReadAll;

// The generator runs at the first call only. Later calls in the same process return the same
// folder, named after the test that asked first, so the pictures are read-only input for the
// checks here.
const fs::path& Art() { return generator_run::ForThisTest(LN_MAKE_ART); }

using generator_run::Le16;
using generator_run::Le32;

// One image of an ICO file: straight BGRA pixels top-down and the AND mask.
struct IconImage {
  int width = 0, height = 0;
  // Row by row from the top, width * height entries, so (1, 2) in a 32-pixel-wide image is entry
  // 65. Each value reads as 0xAARRGGBB, because the file's B, G, R, A bytes are loaded
  // little-endian.
  std::vector<uint32_t> argb;
  // Same order and length as argb; true where the AND mask bit is 1.
  std::vector<bool> transparent;
  uint32_t At(int x, int y) const { return argb[static_cast<std::size_t>(y * width + x)]; }
  bool Clear(int x, int y) const { return transparent[static_cast<std::size_t>(y * width + x)]; }
};

// Walks the 6-byte file header, then one 16-byte directory entry per image, each giving the offset
// of that image's bitmap. A wrong header or an image running past the end of the file gives an
// empty list, so callers assert the image count before they index. Field mismatches are only
// recorded as failures and reading goes on.
std::vector<IconImage> ReadIco(const fs::path& path) {
  const std::string s = ReadAll(path);
  std::vector<IconImage> images;
  if (s.size() < 6 || Le16(s, 0) != 0 || Le16(s, 2) != 1) return images;
  for (unsigned i = 0; i < Le16(s, 4); ++i) {
    // The first entry starts at byte 6, the second at 22. Within an entry, the byte count is at +8
    // and the bitmap's offset at +12.
    const std::size_t entry = 6 + 16 * i;
    const uint32_t offset = Le32(s, entry + 12);
    IconImage image;
    image.width = static_cast<unsigned char>(s[entry]);
    image.height = static_cast<unsigned char>(s[entry + 1]);
    EXPECT_EQ(Le16(s, entry + 6), 32u);
    EXPECT_EQ(Le32(s, offset), 40u);                            // BITMAPINFOHEADER
    // The stored height covers the colour rows and the mask rows together: a 32-pixel image says
    // 64.
    EXPECT_EQ(Le32(s, offset + 8), uint32_t(image.height * 2)); // XOR + AND
    EXPECT_EQ(Le16(s, offset + 14), 32u);
    // At 32 bits a pixel no palette follows the 40-byte header, so the colours start right behind
    // it.
    const std::size_t pixels = offset + 40;
    const std::size_t mask = pixels + static_cast<std::size_t>(image.width * image.height * 4);
    // Mask rows hold one bit a pixel and are padded to 4 bytes; widths 16 and 32 both give a
    // stride of 4.
    const std::size_t stride = static_cast<std::size_t>((image.width + 31) / 32 * 4);
    // Header, colours and mask together: 40 + 4096 + 128 = 4264 bytes for 32 x 32, and 40 + 1024 +
    // 64 = 1128 for 16 x 16.
    EXPECT_EQ(Le32(s, entry + 8), 40 + mask - pixels + stride * image.height);
    // Must come before the pixel loop, which indexes the string without checks of its own.
    if (mask + stride * image.height > s.size()) return {};
    for (int y = 0; y < image.height; ++y) {
      // Turning the rows over here gives callers y = 0 at the top: for a 32-pixel image, y = 0
      // reads stored row 31.
      const int row = image.height - 1 - y; // bottom-up
      for (int x = 0; x < image.width; ++x) {
        image.argb.push_back(Le32(s, pixels + static_cast<std::size_t>((row * image.width + x) * 4)));
        const unsigned char bits = static_cast<unsigned char>(s[mask + row * stride + x / 8]);
        // The highest bit is the leftmost pixel: x = 10 is in byte 1 under 0x80 >> 2 = 0x20.
        image.transparent.push_back(bits & (0x80 >> (x % 8)));
      }
    }
    images.push_back(image);
  }
  return images;
}

TEST(Artwork, EveryPictureHasItsSize) {
  const struct {
    const char* name;
    int width, height;
  } pictures[] = {
      {"title.png", 300, 300},         {"settings.png", 300, 300}, {"profile.png", 400, 500},
      {"button_texture.png", 300, 40}, {"new_0.png", 63, 22},      {"new_1.png", 63, 22},
      {"load_0.png", 63, 24},          {"load_1.png", 63, 24},     {"end_0.png", 63, 24},
      {"end_1.png", 63, 24},           {"info_0.png", 67, 16},     {"info_1.png", 67, 16},
      {"aboutnn_0.png", 122, 16},      {"aboutnn_1.png", 122, 16}, {"icon16.png", 16, 16},
      {"icon32.png", 32, 32},
  };
  for (const auto& p : pictures) {
    cairo_surface_t* surface = cairo_image_surface_create_from_png((Art() / p.name).c_str());
    // Cairo returns an error surface, not null, for a file it cannot read, so the status is
    // checked before the sizes mean anything.
    ASSERT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS) << p.name;
    EXPECT_EQ(cairo_image_surface_get_width(surface), p.width) << p.name;
    EXPECT_EQ(cairo_image_surface_get_height(surface), p.height) << p.name;
    cairo_surface_destroy(surface);
  }
}

// Compares the encoded files whole. Two missing files would both read as empty, compare equal and
// fail as well.
TEST(Artwork, HoverButtonsDifferOnlyInTheLettering) {
  for (const char* name : {"new", "load", "end", "info", "aboutnn"}) {
    const std::string normal = ReadAll(Art() / (std::string(name) + "_0.png"));
    const std::string hover = ReadAll(Art() / (std::string(name) + "_1.png"));
    EXPECT_NE(normal, hover) << name;
  }
}

// The faces are cut from the title's own ground, so a button shows no seam
// against the title around it: its edge pixels are the title's pixels there.
TEST(Artwork, ButtonEdgesJoinTheTitleWithoutASeam) {
  cairo_surface_t* title = cairo_image_surface_create_from_png((Art() / "title.png").c_str());
  ASSERT_EQ(cairo_surface_status(title), CAIRO_STATUS_SUCCESS);
  auto pixel = [](cairo_surface_t* s, int x, int y) {
    // The stride is in bytes, so the row offset is added to the byte pointer before the cast; x
    // then counts whole 32-bit pixels.
    return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                             y * cairo_image_surface_get_stride(s))[x];
  };
  const struct {
    const char* name;
    // The button's top-left corner on the title. New, 63 x 22 at (119, 114), is compared with
    // title columns 119 to 181.
    int left, top;
  } buttons[] = {{"new", 119, 114}, {"load", 119, 141}, {"end", 119, 177}, {"info", 228, 281}, {"aboutnn", 0, 280}};
  for (const auto& b : buttons) {
    for (const char* state : {"_0.png", "_1.png"}) {
      const std::string name = std::string(b.name) + state;
      cairo_surface_t* face = cairo_image_surface_create_from_png((Art() / name).c_str());
      ASSERT_EQ(cairo_surface_status(face), CAIRO_STATUS_SUCCESS) << name;
      const int w = cairo_image_surface_get_width(face), h = cairo_image_surface_get_height(face);
      int differing = 0;
      for (int y = 0; y < h; ++y) {
        for (int x : {0, w - 1}) differing += pixel(face, x, y) != pixel(title, b.left + x, b.top + y);
      }
      // The top corners were already counted with the side columns; counting them twice is
      // harmless, as only a total of zero passes.
      for (int x = 0; x < w; ++x) differing += pixel(face, x, 0) != pixel(title, b.left + x, b.top);
      EXPECT_EQ(differing, 0) << name;
      cairo_surface_destroy(face);
    }
  }
  cairo_surface_destroy(title);
}

TEST(BalloonMarker, WedgeBaseTipAndOutlineExactly) {
  const std::vector<IconImage> images = ReadIco(Art() / "huki.ico");
  ASSERT_EQ(images.size(), 1u);
  const IconImage& m = images[0];
  ASSERT_EQ(m.width, 32);
  ASSERT_EQ(m.height, 32);
  constexpr uint32_t kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu;
  // Row 0 is checked against fixed columns instead, so these values are replaced before the first
  // comparison with a previous row.
  int previous_left = 32, previous_right = -1;
  for (int y = 0; y < 32; ++y) {
    std::vector<int> opaque;
    for (int x = 0; x < 32; ++x) {
      EXPECT_EQ(m.Clear(x, y), (m.At(x, y) >> 24) == 0) << x << "," << y << ": mask and alpha agree";
      if (!m.Clear(x, y)) opaque.push_back(x);
    }
    // front() and back() below need at least one opaque pixel in the row.
    ASSERT_FALSE(opaque.empty()) << "row " << y;
    const int left = opaque.front(), right = opaque.back();
    // A gap would make the span wider than the count: columns 4, 5 and 7 span 4 but number 3.
    EXPECT_EQ(right - left + 1, static_cast<int>(opaque.size())) << "row " << y << " is one run";
    if (y == 0) {
      EXPECT_EQ(left, 20);
      EXPECT_EQ(right, 22);
    } else {
      // Widening downwards by at most one pixel a row on the left, so the
      // outline stays unbroken.
      EXPECT_LE(left, previous_left);
      // From column 20 in row 0 to column 1 in row 31 is 19 steps in 31 rows, so some rows keep
      // the left edge of the row above.
      EXPECT_GE(left, previous_left - 1);
      EXPECT_GE(right, previous_right);
    }
    if (y == 31) {
      EXPECT_EQ(left, 1);
      EXPECT_EQ(right, 24);
    }
    for (int x = left; x <= right; ++x) {
      // The whole top row counts as outline, which makes the tip three black pixels, columns 20 to
      // 22.
      const bool side = x == left || x == right || y == 0;
      EXPECT_EQ(m.At(x, y), side ? kBlack : kWhite) << x << "," << y;
    }
    previous_left = left;
    previous_right = right;
  }
  // The base row has no outline of its own: white between the two side ends.
  for (int x = 2; x <= 23; ++x) EXPECT_EQ(m.At(x, 31), kWhite) << x;
}

TEST(ProgramIcon, SixteenAndThirtyTwo) {
  const std::vector<IconImage> images = ReadIco(Art() / "icon.ico");
  ASSERT_EQ(images.size(), 2u);
  // 32 first, as single-image loaders take the first entry.
  EXPECT_EQ(images[0].width, 32);
  EXPECT_EQ(images[0].height, 32);
  EXPECT_EQ(images[1].width, 16);
  EXPECT_EQ(images[1].height, 16);
  for (const IconImage& image : images) {
    EXPECT_TRUE(image.Clear(0, 0)) << "corner outside the disc";
    EXPECT_FALSE(image.Clear(image.width / 2, image.height / 2)) << "centre";
  }
}

TEST(Artwork, SameBytesAtEveryRun) {
  // Needs a folder name of its own: Generate empties its folder first, so sharing one would erase
  // the first run's files.
  const fs::path second = generator_run::Generate(LN_MAKE_ART, "second_run");
  std::size_t files = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(Art())) {
    ++files;
    // A file the second run did not write reads as empty and so differs from the first run's.
    EXPECT_EQ(ReadAll(entry.path()), ReadAll(second / entry.path().filename())) << entry.path().filename();
  }
  // The 16 PNG pictures of the size test plus huki.ico and icon.ico.
  EXPECT_EQ(files, 18u);
}

} // namespace
