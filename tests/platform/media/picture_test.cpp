#include "platform/media/picture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/media/picture_format.h"
#include "platform/media/png_writer.h"
#include "tests/support/jpeg_writer.h"

namespace media {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The picture's pixel at (x, y) as 0x00RRGGBB, through the raster layer's view.
std::uint32_t PixelOf(gdi::HBITMAP bitmap, int x, int y) {
  const gdi::BitmapView view = gdi::ViewBitmap(bitmap);
  EXPECT_EQ(view.bits_per_pixel, 32);
  std::uint32_t v;
  std::memcpy(&v, view.row0 + std::ptrdiff_t(y) * view.stride + x * 4, 4);
  return v;
}

bool MaskBit(gdi::HBITMAP mask, int x, int y) {
  const gdi::BitmapView view = gdi::ViewBitmap(mask);
  EXPECT_EQ(view.bits_per_pixel, 1);
  return (view.row0[std::ptrdiff_t(y) * view.stride + x / 8] >> (7 - x % 8)) & 1;
}

// A w x h surface: pixel (x, y) has red 40x, green 40y, blue 200 and alpha as given.
SDL_Surface* Pattern(int w, int h, Uint8 alpha = 255) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Uint32 v = (Uint32(alpha) << 24) | (Uint32(40 * x) << 16) | (Uint32(40 * y) << 8) | 200;
      std::memcpy(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4, &v, 4);
    }
  return s;
}

// Surfaces of 32-bit pixels are rows of 0xAARRGGBB words without padding.
const std::uint32_t* Words(const SDL_Surface* s) { return static_cast<const std::uint32_t*>(s->pixels); }
bool SavePng(const SDL_Surface* s, const std::string& path) {
  return WritePngFile(path, Words(s), s->w, s->h, PngChannels::Rgba).empty();
}
bool SaveJpeg(const SDL_Surface* s, const std::string& path, int quality) {
  return test_support::WriteJpegFile(path, Words(s), s->w, s->h, quality);
}

constexpr std::uint32_t PatternPixel(int x, int y) { return (40u * x << 16) | (40u * y << 8) | 200; }

class PictureTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::path(LN_TEST_BINARY_DIR) / "pictures";
    fs::create_directories(dir_);
    live_ = gdi::CountLiveObjects();
  }
  void TearDown() override {
    ClearPictureCache(); // the cache keeps a second owner of each picture loaded from a file
    EXPECT_EQ(gdi::CountLiveObjects(), live_) << "a picture leaked its object";
  }

  std::string Path(const char* name) const { return (dir_ / name).string(); }
  std::string WriteBytes(const char* name, std::string_view bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
  }
  // Loads path expecting the empty picture and one line on stderr naming it.
  void ExpectRefused(const std::string& path) {
    ::testing::internal::CaptureStderr();
    Picture p = LoadPicture(path);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(p.type(), kPicTypeEmpty) << path;
    EXPECT_EQ(p.handle(), nullptr) << path;
    EXPECT_NE(err.find(path), std::string::npos) << path << ": " << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }

  fs::path dir_;
  gdi::LiveObjects live_;
};

TEST_F(PictureTest, FormatsAreRecognisedByContentWhateverTheName) {
  SDL_Surface* s = Pattern(5, 3);
  ASSERT_EQ(SDL_SaveBMP(s, Path("back01").c_str()), 0);
  ASSERT_TRUE(SavePng(s, Path("sibent01")));
  ASSERT_TRUE(SavePng(s, Path("png_named.bmp")));
  ASSERT_TRUE(SaveJpeg(s, Path("ed05"), 100));
  SDL_FreeSurface(s);

  for (const char* name : {"back01", "sibent01", "png_named.bmp"}) {
    Picture p = LoadPicture(Path(name));
    ASSERT_EQ(p.type(), kPicTypeBitmap) << name;
    EXPECT_EQ(p.width(), 5);
    EXPECT_EQ(p.height(), 3);
    EXPECT_EQ(p.handle(), p.bitmap());
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) EXPECT_EQ(PixelOf(p.bitmap(), x, y), PatternPixel(x, y)) << name << x << y;
  }
  Picture jpeg = LoadPicture(Path("ed05"));
  ASSERT_EQ(jpeg.type(), kPicTypeBitmap);
  EXPECT_EQ(jpeg.width(), 5);
  const std::uint32_t corner = PixelOf(jpeg.bitmap(), 4, 2); // lossy: close to (160, 80, 200)
  EXPECT_NEAR(int(corner >> 16), 160, 24);
  EXPECT_NEAR(int((corner >> 8) & 0xFF), 80, 24);
  EXPECT_NEAR(int(corner & 0xFF), 200, 24);
}

TEST_F(PictureTest, AlphaOfABitmapIsDroppedNotComposited) {
  SDL_Surface* s = Pattern(2, 2, 0);
  ASSERT_TRUE(SavePng(s, Path("alpha_png")));
  SDL_FreeSurface(s);
  Picture p = LoadPicture(Path("alpha_png"));
  ASSERT_EQ(p.type(), kPicTypeBitmap);
  EXPECT_EQ(PixelOf(p.bitmap(), 1, 1), PatternPixel(1, 1));
}

TEST_F(PictureTest, GifIsReadByContent) {
  // 1 x 1, a two-colour table (white, black), pixel 0, marked transparent.
  const std::string gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00"
                        "\x21\xf9\x04\x01\x00\x00\x00\x00"
                        "\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3b",
                        43);
  Picture p = LoadPicture(WriteBytes("sibent02", gif));
  ASSERT_EQ(p.type(), kPicTypeBitmap);
  EXPECT_EQ(p.width(), 1);
  EXPECT_EQ(PixelOf(p.bitmap(), 0, 0), 0xFFFFFFu & 0x00FFFFFF);
}

// A 2 x 2 icon: bottom-up rows of BGRA pixels followed by the AND mask
// (1 = transparent), each mask row padded to 4 bytes.
std::string Icon2x2(int bits_per_pixel, const std::uint8_t (&bgra)[4][4], std::uint8_t mask_top,
                    std::uint8_t mask_bottom) {
  std::string pixels;
  const int bytes = bits_per_pixel / 8;
  for (int row : {2, 3, 0, 1}) { // bottom row first: pixels 2, 3 then 0, 1
    pixels.append(reinterpret_cast<const char*>(bgra[row]), size_t(bytes));
    if (row == 3 || row == 1) pixels.append(size_t((4 - (2 * bytes) % 4) % 4), '\0');
  }
  const std::string mask =
      std::string(1, char(mask_bottom)) + std::string(3, '\0') + char(mask_top) + std::string(3, '\0');
  auto le16 = [](int v) { return std::string{char(v & 0xFF), char(v >> 8)}; };
  auto le32 = [&](int v) { return le16(v & 0xFFFF) + le16(v >> 16); };
  const std::string info = le32(40) + le32(2) + le32(4) + le16(1) + le16(bits_per_pixel) + le32(0) +
                           le32(int(pixels.size() + mask.size())) + le32(0) + le32(0) + le32(0) + le32(0);
  const std::string image = info + pixels + mask;
  return le16(0) + le16(1) + le16(1) + std::string{2, 2, 0, 0} + le16(1) + le16(bits_per_pixel) +
         le32(int(image.size())) + le32(22) + image;
}

TEST_F(PictureTest, AnIcoFileGivesAnIconWithItsMask) {
  // Pixels top-left, top-right, bottom-left, bottom-right as B, G, R, A.
  const std::uint8_t alpha[4][4] = {{10, 20, 30, 255}, {40, 50, 60, 0}, {70, 80, 90, 127}, {1, 2, 3, 128}};
  const std::uint8_t opaque[4][4] = {{10, 20, 30, 0}, {40, 50, 60, 0}, {70, 80, 90, 0}, {1, 2, 3, 0}};
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      // 32-bit: the alpha channel decides; the AND mask agrees.
      {"icon32", Icon2x2(32, alpha, 0x40, 0x80)},
      // 24-bit: only the AND mask says what is transparent (top right, bottom left).
      {"icon24", Icon2x2(24, opaque, 0x40, 0x80)},
  };
  for (const Case& c : cases) {
    Picture p = LoadPicture(WriteBytes(c.name, c.bytes));
    ASSERT_EQ(p.type(), kPicTypeIcon) << c.name;
    EXPECT_EQ(p.handle(), p.icon());
    EXPECT_EQ(p.width(), 2);
    EXPECT_EQ(p.height(), 2);
    gdi::ICONINFO info{};
    ASSERT_TRUE(gdi::GetIconInfo(p.icon(), &info)) << c.name;
    const bool transparent[2][2] = {{false, true}, {true, false}};
    const std::uint32_t colour[2][2] = {{0x1E140A, 0}, {0, 0x030201}};
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x) {
        EXPECT_EQ(MaskBit(info.hbmMask, x, y), transparent[y][x]) << c.name << " " << x << "," << y;
        EXPECT_EQ(PixelOf(info.hbmColor, x, y), colour[y][x]) << c.name << " " << x << "," << y;
      }
    gdi::DeleteObject(info.hbmMask);
    gdi::DeleteObject(info.hbmColor);
  }
}

TEST_F(PictureTest, BrokenFilesGiveTheEmptyPictureAndOneLine) {
  SDL_Surface* s = Pattern(64, 64);
  ASSERT_EQ(SDL_SaveBMP(s, Path("whole.bmp").c_str()), 0);
  ASSERT_TRUE(SavePng(s, Path("whole.png")));
  ASSERT_TRUE(SaveJpeg(s, Path("whole.jpg"), 90));
  SDL_FreeSurface(s);
  const std::string bmp = ReadBytes(Path("whole.bmp")), png = ReadBytes(Path("whole.png")),
                    jpg = ReadBytes(Path("whole.jpg"));

  ExpectRefused(Path("missing"));
  ExpectRefused(dir_.string()); // a folder: the name "img\" + "" of a sprite number of 400 and above
  ExpectRefused(WriteBytes("empty", ""));
  ExpectRefused(WriteBytes("cut_bmp_header", bmp.substr(0, 20)));
  ExpectRefused(WriteBytes("cut_bmp_pixels", bmp.substr(0, bmp.size() / 2)));
  ExpectRefused(WriteBytes("cut_png", png.substr(0, png.size() / 2)));
  ExpectRefused(WriteBytes("cut_png_signature", png.substr(0, 10)));
  ExpectRefused(WriteBytes("cut_jpeg", jpg.substr(0, jpg.size() / 2)));
  ExpectRefused(WriteBytes("bmp_zero_width", bmp.substr(0, 18) + std::string(4, '\0') + bmp.substr(22)));
  const std::uint8_t bgra[4][4] = {};
  const std::string ico = Icon2x2(32, bgra, 0, 0);
  ExpectRefused(WriteBytes("cut_ico", ico.substr(0, ico.size() - 3)));
  std::string ico16 = ico;
  ico16[22 + 14] = 16; // bits a pixel: passes the header check, not the decoder
  ExpectRefused(WriteBytes("ico_16_bits", ico16));
  ExpectRefused(WriteBytes("jpeg_garbage", "\xFF\xD8\xFF" + std::string(100, 'x')));
  for (const auto& entry : fs::directory_iterator(fs::path(LN_TEST_SOURCE_DIR) / "inputs"))
    if (entry.path().extension() != ".py") ExpectRefused(entry.path().string());
}

TEST(PictureSniff, ForgedSizesAreRefusedBeforeDecoding) {
  const std::string inputs = std::string(LN_TEST_SOURCE_DIR) + "/inputs/";
  struct Case {
    const char* file;
    PictureFormat format;
  };
  for (const Case& c : {Case{"huge_bmp", PictureFormat::Bmp}, Case{"huge_png", PictureFormat::Png},
                        Case{"huge_gif", PictureFormat::Gif}, Case{"huge_jpeg", PictureFormat::Jpeg},
                        Case{"huge_ico", PictureFormat::Ico}}) {
    const PictureHeader h = SniffPicture(ReadBytes(inputs + c.file), kMaxPictureSide);
    EXPECT_EQ(h.format, c.format) << c.file;
    EXPECT_NE(h.problem.find("more than 8192 x 8192"), std::string::npos) << c.file << ": " << h.problem;
  }
  // The limit itself is allowed.
  const std::string edge = "BM" + std::string(12, '\0') + std::string("\x28\0\0\0\0\x20\0\0\0\x20\0\0", 12);
  EXPECT_EQ(SniffPicture(edge, kMaxPictureSide).problem, "");
  EXPECT_NE(SniffPicture(edge, 8191).problem, "");
}

TEST_F(PictureTest, OwnershipMovesAndReleases) {
  SDL_Surface* s = Pattern(2, 2);
  ASSERT_EQ(SDL_SaveBMP(s, Path("own").c_str()), 0);
  SDL_FreeSurface(s);
  Picture a = LoadPicture(Path("own"));
  ASSERT_EQ(a.type(), kPicTypeBitmap);
  const gdi::HANDLE handle = a.handle();
  Picture b = std::move(a);
  EXPECT_EQ(a.type(), kPicTypeEmpty);
  EXPECT_EQ(b.handle(), handle);
  b = LoadPicture(Path("own")); // the old bitmap is released
  EXPECT_EQ(gdi::CountLiveObjects().bitmaps, live_.bitmaps + 1);
  b.Reset();
  EXPECT_TRUE(b.empty());
}

// A picture loaded again comes from the cache, the same object and no second
// decode; a changed file is decoded afresh.
TEST_F(PictureTest, APictureLoadedAgainIsNotDecodedAgainUnlessItsFileChanged) {
  SDL_Surface* s = Pattern(4, 4);
  ASSERT_TRUE(SavePng(s, Path("cached")));
  const std::uint64_t before = PictureDecodeCount();
  Picture first = LoadPicture(Path("cached"));
  Picture second = LoadPicture(Path("cached"));
  EXPECT_EQ(PictureDecodeCount(), before + 1);
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(second.handle(), first.handle());
  EXPECT_EQ(HeldPictureBytes(), first.held_bytes()) << "one object, counted once";

  ASSERT_EQ(SDL_SaveBMP(s, Path("cached").c_str()), 0); // another file in its place
  SDL_FreeSurface(s);
  Picture third = LoadPicture(Path("cached"));
  EXPECT_EQ(PictureDecodeCount(), before + 2);
  EXPECT_NE(third.handle(), first.handle());
}

// The cache gives way to the budget: pictures nobody shows any more are
// dropped to make room, pictures still shown are not, and past the budget a
// picture is refused with its reason.
TEST_F(PictureTest, TheCacheAndEveryPictureHeldStayWithinTheBudget) {
  SDL_Surface* s = Pattern(100, 100); // 40000 bytes decoded
  for (const char* name : {"b1", "b2", "b3"}) ASSERT_TRUE(SavePng(s, Path(name)));
  SDL_FreeSurface(s);
  SetHeldPictureBudget(HeldPictureBytes() + 2 * 40000);
  Picture shown = LoadPicture(Path("b1"));
  LoadPicture(Path("b2")); // only the cache holds it now
  std::string why;
  Picture third = LoadPicture(Path("b3"), PictureRole::Stage, &why);
  EXPECT_FALSE(third.empty()) << "b2 made room: " << why;
  EXPECT_LE(HeldPictureBytes(), HeldPictureBudget());
  Picture fourth = LoadPicture(Path("b2"), PictureRole::Stage, &why);
  EXPECT_TRUE(fourth.empty()) << "b1 and b3 are still shown";
  EXPECT_NE(why.find("budget"), std::string::npos) << why;
  SetHeldPictureBudget(0);
}

// Roles: a picture too large for a sprite may still be a stage picture.
TEST_F(PictureTest, TheDecodedSizeIsLimitedByRole) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4096, 2049, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_TRUE(SavePng(s, Path("wide")));
  SDL_FreeSurface(s);
  std::string why;
  EXPECT_TRUE(LoadPicture(Path("wide"), PictureRole::Sprite, &why).empty());
  EXPECT_NE(why.find("more than a sprite may have"), std::string::npos) << why;
  EXPECT_FALSE(LoadPicture(Path("wide"), PictureRole::Stage, &why).empty()) << why;
}

} // namespace
} // namespace media
