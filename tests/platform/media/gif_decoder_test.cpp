// The GIF decoder (giflib) against SDL2_image's on good files (made by an
// image editor: 2, 4, 200 and 256 colours, interlaced, table resets), and
// on damaged ones, which it must refuse without reading out of bounds.
#include "platform/media/decoders.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>

namespace media {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct FreeSurface {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, FreeSurface>;

struct DeleteBitmap {
  void operator()(gdi::HBITMAP b) const { gdi::DeleteObject(b); }
};
using Bitmap = std::unique_ptr<std::remove_pointer_t<gdi::HBITMAP>, DeleteBitmap>;

constexpr std::int64_t kAnySize = std::int64_t(1) << 40;

std::uint32_t Rgb(const SDL_Surface* s, int x, int y) {
  return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch)[x] &
         0x00FFFFFF;
}

TEST(GifDecoder, AgreesWithTheLibraryOnGoodFiles) {
  int files = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(LN_TEST_SOURCE_DIR) / "gifs")) {
    SCOPED_TRACE(entry.path().filename().string());
    ++files;
    const std::string bytes = ReadAll(entry.path());
    const DecodedBitmap d = DecodeGif(bytes, kAnySize);
    Bitmap ours(d.bitmap);
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    Surface decoded(IMG_LoadGIF_RW(rw));
    SDL_RWclose(rw);
    ASSERT_TRUE(ours) << d.why;
    ASSERT_TRUE(decoded);
    Surface theirs(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    ASSERT_EQ(d.width, theirs->w);
    ASSERT_EQ(d.height, theirs->h);
    for (int y = 0; y < d.height; ++y)
      for (int x = 0; x < d.width; ++x)
        ASSERT_EQ(ColourRow(ours.get(), y)[x], Rgb(theirs.get(), x, y)) << "first differing pixel at " << x << "," << y;
  }
  EXPECT_EQ(files, 4);
}

TEST(GifDecoder, RefusesDamagedFiles) {
  const std::string good = ReadAll(fs::path(LN_TEST_SOURCE_DIR) / "gifs" / "tiny2.gif");
  const std::string damaged[] = {
      ReadAll(fs::path(LN_TEST_SOURCE_DIR) / "inputs" / "gif_lzw_out_of_bounds"), // codes beyond the table
      good.substr(0, 20),                                                         // inside the colour table
      good.substr(0, good.size() - 8),                                            // inside the image data
      "GIF89a" + std::string(7, '\0') + ";",                                      // no image at all
      "GIF88a" + good.substr(6),
  };
  for (const std::string& bytes : damaged) {
    const DecodedBitmap d = DecodeGif(bytes, kAnySize);
    EXPECT_EQ(d.bitmap, nullptr);
    EXPECT_NE(d.why, "");
  }
  // A good file larger than allowed is refused before its pixels are made.
  const DecodedBitmap small = DecodeGif(good, 1);
  EXPECT_EQ(small.bitmap, nullptr);
  EXPECT_NE(small.why.find("larger"), std::string::npos) << small.why;
}

} // namespace
} // namespace media
