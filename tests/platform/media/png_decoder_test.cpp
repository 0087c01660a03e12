// The PNG decoder (libpng) against SDL2_image's on the pixel layouts PNG
// allows: interlaced truecolour, palettes of 256 and 4 colours, 16-bit grey,
// grey and colour with alpha (dropped, not composited). The files in pngs/
// are a generated 13 x 11 pattern converted by ImageMagick.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <type_traits>

#include "platform/media/decoders.h"

namespace media {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(PngDecoder, AgreesWithTheImageLibraryOnEveryPixelLayout) {
  int files = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(LN_TEST_SOURCE_DIR) / "pngs")) {
    SCOPED_TRACE(entry.path().filename().string());
    ++files;
    const std::string bytes = ReadAll(entry.path());
    const DecodedBitmap ours = DecodePng(bytes, 1 << 20);
    ASSERT_NE(ours.bitmap, nullptr) << ours.why;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    SDL_Surface* decoded = IMG_LoadPNG_RW(rw);
    SDL_RWclose(rw);
    ASSERT_NE(decoded, nullptr);
    SDL_Surface* theirs = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(decoded);
    ASSERT_EQ(ours.width, theirs->w);
    ASSERT_EQ(ours.height, theirs->h);
    for (int y = 0; y < ours.height; ++y)
      for (int x = 0; x < ours.width; ++x) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(theirs->pixels) +
                                                                 y * theirs->pitch);
        ASSERT_EQ(ColourRow(ours.bitmap, y)[x], row[x] & 0x00FFFFFF) << "first differing pixel at " << x << "," << y;
      }
    SDL_FreeSurface(theirs);
    gdi::DeleteObject(ours.bitmap);
  }
  EXPECT_EQ(files, 6);
}

TEST(PngDecoder, RefusesWhatItCannotReadOrMayNotHold) {
  const std::string good = ReadAll(fs::path(LN_TEST_SOURCE_DIR) / "pngs" / "interlaced.png");
  struct Case {
    const char* name;
    std::string bytes;
    std::int64_t max_pixels;
  } cases[] = {
      {"cut in the image data", good.substr(0, good.size() / 2), 1 << 20},
      {"cut in the header", good.substr(0, 20), 1 << 20},
      {"a damaged header CRC", good.substr(0, 29) + "\xFF" + good.substr(30), 1 << 20},
      {"larger than allowed", good, 13 * 11 - 1},
  };
  for (const Case& c : cases) {
    const DecodedBitmap d = DecodePng(c.bytes, c.max_pixels);
    EXPECT_EQ(d.bitmap, nullptr) << c.name;
    EXPECT_NE(d.why, "") << c.name;
  }
}

} // namespace
} // namespace media
