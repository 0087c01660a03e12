// The display-free parts of the SDL backend: choosing the presentation
// scale, the whole-pixel enlargement, and the key numbers.
#include <gtest/gtest.h>

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <vector>

#include "platform/backend/sdl/keys.h"
#include "platform/backend/sdl/scale.h"

namespace backend {
namespace {

// Runs the whole choice as a table. A source that holds no usable whole number is passed over, so
// the next in rank decides: "1.5" in the override leaves it to a GDK_SCALE of "2".
TEST(SdlPresentationScale, FollowsTheFirstSourceThatSaysAWholeNumber) {
  struct Case {
    const char* what;
    // Filled by position: override, GDK_SCALE, QT_SCALE_FACTOR, the screen's dpi, Xft.dpi. Xft.dpi
    // stands last here yet outranks the screen's dpi, so reordering the fields would silently
    // change what the rows mean.
    ScaleSources sources;
    int scale;
  };
  // The dpi rows fit dpi / 96 rounded to the nearest whole number: 143.9 / 96 is just under 1.5
  // and gives 1, 144 / 96 is 1.5 and gives 2, 288 / 96 gives 3.
  const Case cases[] = {
      {"nothing set", {}, 1},
      {"override", {"2"}, 2},
      {"override beats the desktop", {"1", "3"}, 1},
      {"override that is no whole number is ignored", {"1.5", "2"}, 2},
      {"override out of range is ignored", {"99", nullptr, nullptr, 200}, 2},
      {"garbage override is ignored", {"two", nullptr, "2"}, 2},
      {"GDK_SCALE", {nullptr, "2"}, 2},
      {"GDK_SCALE 1 decides against a dense screen", {nullptr, "1", nullptr, 200}, 1},
      {"QT_SCALE_FACTOR written as 2.0", {nullptr, nullptr, "2.0"}, 2},
      {"fractional QT_SCALE_FACTOR falls to the dpi", {nullptr, nullptr, "1.5", 96}, 1},
      {"just under 144 dpi", {nullptr, nullptr, nullptr, 143.9f}, 1},
      {"144 dpi", {nullptr, nullptr, nullptr, 144}, 2},
      {"a 27-inch 4K screen, 163 dpi", {nullptr, nullptr, nullptr, 163}, 2},
      {"192 dpi", {nullptr, nullptr, nullptr, 192}, 2},
      {"Xft.dpi 192 on a screen that says 96", {nullptr, nullptr, nullptr, 96, 192}, 2},
      {"Xft.dpi 96 beats a dense screen", {nullptr, nullptr, nullptr, 200, 96}, 1},
      {"GDK_SCALE beats Xft.dpi", {nullptr, "1", nullptr, 0, 192}, 1},
      {"288 dpi", {nullptr, nullptr, nullptr, 288}, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(ChoosePresentationScale(c.sources), c.scale) << c.what;
}

TEST(SdlPresentationScale, EnlargesEveryPixelToAWholeBlockAndWritesNothingElse) {
  // A 13 x 4 source with distinct pixels, a stride with padding; the
  // rectangle is wide enough for the four-pixel steps and a rest.
  constexpr int kSrcW = 13, kSrcH = 4, kSrcStride = 15;
  // The filler stays in the two padding columns of each row, so a wrong stride brings in a value
  // that no expected pixel has.
  std::vector<std::uint32_t> src(kSrcStride * kSrcH, 0xDEADBEEF);
  for (int y = 0; y < kSrcH; ++y)
    for (int x = 0; x < kSrcW; ++x) src[y * kSrcStride + x] = 0x010000u * (x + 1) + 0x000100u * (y + 1);
  // Neither corner coordinate is zero, so ignoring r.x or r.y picks the wrong pixels.
  const Rect r{1, 2, 10, 2};
  for (int scale : {1, 2, 3, 4, 5}) {
    const int out_w = r.width * scale, out_h = r.height * scale, stride = out_w + 2;
    // Source pixels have a zero low byte and this has 0xEF, so the two can't be confused.
    constexpr std::uint32_t kUntouched = 0x00ABCDEF;
    // Two spare columns and one spare row catch writes past the right and bottom edges.
    std::vector<std::uint32_t> dst(stride * (out_h + 1), kUntouched);
    // Both strides are in bytes, four a pixel. The source pointer is the whole image's start,
    // while the output pointer is where the rectangle's own corner lands.
    EnlargeRect(src.data(), kSrcStride * 4, r, scale, dst.data(), stride * 4);
    for (int y = 0; y < out_h + 1; ++y) {
      for (int x = 0; x < stride; ++x) {
        // At scale 3, output 7,4 comes from column 1 + 7 / 3 = 3 and row 2 + 4 / 3 = 3, which
        // holds 0x040400.
        const std::uint32_t expected =
            x < out_w && y < out_h ? src[(r.y + y / scale) * kSrcStride + r.x + x / scale] : kUntouched;
        ASSERT_EQ(dst[y * stride + x], expected) << "scale " << scale << " at " << x << "," << y;
      }
    }
  }
}

TEST(SdlKeys, GiveTheClassicNumbers) {
  struct Case {
    SDL_Keycode key;
    SDL_Scancode scancode;
    // 0 means the key has no number, as for Caps Lock.
    int vk;
  };
  // Letters expect the capital's code although SDLK_a is the small letter's.
  const Case cases[] = {
      {SDLK_RETURN, SDL_SCANCODE_RETURN, 13},
      {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13},
      {SDLK_SPACE, SDL_SCANCODE_SPACE, 32},
      {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8},
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},
      {SDLK_TAB, SDL_SCANCODE_TAB, 9},
      {SDLK_DELETE, SDL_SCANCODE_DELETE, 46},
      {SDLK_HOME, SDL_SCANCODE_HOME, 36},
      {SDLK_END, SDL_SCANCODE_END, 35},
      {SDLK_LEFT, SDL_SCANCODE_LEFT, 37},
      {SDLK_UP, SDL_SCANCODE_UP, 38},
      {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 39},
      {SDLK_DOWN, SDL_SCANCODE_DOWN, 40},
      {SDLK_a, SDL_SCANCODE_A, 'A'},
      {SDLK_z, SDL_SCANCODE_Z, 'Z'},
      {SDLK_0, SDL_SCANCODE_0, '0'},
      {SDLK_9, SDL_SCANCODE_9, '9'},
      {SDLK_F1, SDL_SCANCODE_F1, 112},
      {SDLK_KP_0, SDL_SCANCODE_KP_0, 96},
      {SDLK_KP_9, SDL_SCANCODE_KP_9, 105},
      // A layout whose letter keys give no Latin symbol still gives the letter.
      {0x0444 /* Cyrillic ef */, SDL_SCANCODE_A, 'A'},
      {0x00E9 /* e acute on the 2 key */, SDL_SCANCODE_2, '2'},
      {SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, 0},
      // The player's volume and screenshot keys.
      {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, 107},
      {SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, 109},
      {SDLK_EQUALS, SDL_SCANCODE_EQUALS, 187},
      {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 187},
      {SDLK_MINUS, SDL_SCANCODE_MINUS, 189},
      {SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, 44},
      {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 33},
  };
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyFromSdl(c.key, c.scancode), c.vk) << "SDL key " << c.key;
}

} // namespace
} // namespace backend
