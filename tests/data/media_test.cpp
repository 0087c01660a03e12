// The story-picture and sound generator's fixed facts: picture sizes, the key
// colour exact around sprites and overlaid event pictures and nowhere near it
// inside their figures, plain PCM sounds, the same bytes at every run.
#include <cairo.h>
#include <gtest/gtest.h>

#include "tests/assets/generator_run.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

using generator_run::ReadAll;

// Both the picture and the sound tests read below this directory: pictures in img, under names
// without an extension, and sounds in snd.
const fs::path& Media() { return generator_run::ForThisTest(LN_MAKE_STORY_MEDIA); }

// Holds one cairo surface from construction to destruction. The destructor gives up the only
// reference the object has, so a Picture stays where it is made and is not copied.
class Picture {
public:
  // Cairo returns an error surface, not null, when the PNG can't be read, so nothing is reported
  // here. Ask ok() before trusting the sizes or calling At.
  explicit Picture(const fs::path& path) : surface_(cairo_image_surface_create_from_png(path.c_str())) {}
  ~Picture() { cairo_surface_destroy(surface_); }
  bool ok() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
  int width() const { return cairo_image_surface_get_width(surface_); }
  int height() const { return cairo_image_surface_get_height(surface_); }
  // Rows lie stride bytes apart, which may be more than four times the width, so y is scaled in
  // bytes and only then is x counted in 32-bit pixels. Nothing checks the range: x and y must lie
  // inside the picture. The value reads as 0xAARRGGBB.
  uint32_t At(int x, int y) const {
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    return reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(surface_))[x];
  }

private:
  cairo_surface_t* surface_;
};

// The alpha byte is part of the value, so one comparison with At tests colour and opacity
// together.
constexpr uint32_t kKey = 0xFFFF0080u; // opaque RGB(255, 0, 128)

const char* const kBackgrounds[] = {"back01", "back02", "back03", "back04", "back05", "back06", "sibent01", "sibent02"};
struct OnKey {
  const char* name;
  int width; // sprites 200, overlaid event pictures 600
};
// SameBytesAtEveryRun adds the lengths of this list and kBackgrounds to get its file count, so a
// picture added to the generator belongs in one of them.
const OnKey kOnKey[] = {{"ed01", 200}, {"ed02", 200},     {"ed03", 200},    {"ed04", 200}, {"oa01", 200},
                        {"oa02", 200}, {"oa03", 200},     {"oa04", 200},    {"sr01", 200}, {"sr02", 200},
                        {"ob01", 200}, {"sibent03", 600}, {"sibent04", 600}};

TEST(StoryPictures, SizesAndOpaque) {
  for (const char* name : kBackgrounds) {
    Picture p(Media() / "img" / name);
    ASSERT_TRUE(p.ok()) << name;
    EXPECT_EQ(p.width(), 600) << name;
    EXPECT_EQ(p.height(), 400) << name;
    EXPECT_EQ(p.At(300, 200) >> 24, 0xFFu) << name;
  }
  for (const auto& [name, width] : kOnKey) {
    Picture p(Media() / "img" / name);
    ASSERT_TRUE(p.ok()) << name;
    EXPECT_EQ(p.width(), width) << name;
    EXPECT_EQ(p.height(), 400) << name;
  }
}

TEST(StoryPictures, HardEdgesOnTheKeyColour) {
  for (const auto& [name, width] : kOnKey) {
    Picture p(Media() / "img" / name);
    ASSERT_TRUE(p.ok()) << name;
    // Only sprites must have key-coloured top corners. The 600-wide pictures are held just to the
    // pixel counts below.
    if (width == 200) {
      EXPECT_EQ(p.At(0, 0), kKey) << name << ": the ground around a sprite is the key colour";
      EXPECT_EQ(p.At(199, 0), kKey) << name;
    }
    long figure = 0, near = 0;
    for (int y = 0; y < p.height(); ++y) {
      for (int x = 0; x < p.width(); ++x) {
        const uint32_t c = p.At(x, y);
        // Leaves at the first such pixel, as a wholly transparent picture could otherwise report
        // up to 240,000 failures.
        if ((c >> 24) != 0xFF) {
          ADD_FAILURE() << name << ": pixel " << x << "," << y << " is not opaque";
          return;
        }
        if (c == kKey) continue;
        ++figure;
        // The key's green is 0, so g needs no absolute difference. For example 0xFFFA057D gives
        // 250, 5 and 125, which is off by 5, 5 and 3 and counts as near.
        const int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
        // A blended fringe of key and figure would sit close to the key.
        if (std::abs(r - 255) <= 8 && g <= 8 && std::abs(b - 128) <= 8) ++near;
      }
    }
    EXPECT_GT(figure, 2000) << name << ": a figure is drawn";
    // A 200 by 400 sprite has 80,000 pixels, so more than 16,000 must be exactly the key; a
    // 600-wide picture needs more than 48,000.
    EXPECT_GT(p.width() * p.height() - figure, p.width() * p.height() / 5) << name << ": the key colour shows through";
    EXPECT_EQ(near, 0) << name << ": pixels within a few units of the key colour";
  }
}

using generator_run::Le16;
using generator_run::Le32;

TEST(StorySounds, ShortSixteenBitPcm) {
  for (const char* name : {"chime.wav", "door.wav", "wind.wav", "tick.wav", "waves.wav"}) {
    const std::string wav = ReadAll(Media() / "snd" / name);
    // Stops before the fixed header offsets below are read from a file too short to hold them.
    ASSERT_GT(wav.size(), 44u) << name;
    EXPECT_EQ(wav.substr(0, 4), "RIFF") << name;
    // The RIFF size leaves out its own four bytes and the four of the tag before it.
    EXPECT_EQ(Le32(wav, 4), wav.size() - 8) << name;
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ") << name;
    EXPECT_EQ(Le16(wav, 20), 1u) << name << ": PCM";
    EXPECT_EQ(Le16(wav, 22), 1u) << name << ": mono";
    EXPECT_EQ(Le16(wav, 34), 16u) << name << ": 16 bits";
    const uint32_t rate = Le32(wav, 24), data = Le32(wav, 40);
    EXPECT_EQ(wav.substr(36, 4), "data") << name;
    EXPECT_EQ(data, wav.size() - 44) << name;
    // Each mono sample takes two bytes: 44,100 data bytes at a rate of 22,050 would last 1.0
    // second.
    const double seconds = data / 2.0 / rate;
    EXPECT_GT(seconds, 0.3) << name;
    EXPECT_LT(seconds, 5.0) << name;
    int peak = 0;
    // Samples start after the 44-byte header. The cast brings back the sign, so 0xFFFF counts as
    // -1, and the absolute value is taken as int, so -32768 gives 32768 and fails the clipping
    // limit too.
    for (std::size_t i = 44; i + 1 < wav.size(); i += 2) {
      peak = std::max(peak, std::abs(static_cast<int16_t>(Le16(wav, i))));
    }
    EXPECT_GT(peak, 8000) << name << ": audible";
    EXPECT_LT(peak, 32767) << name << ": not clipped";
  }
}

TEST(StoryMedia, SameBytesAtEveryRun) {
  const fs::path second = generator_run::Generate(LN_MAKE_STORY_MEDIA, "second_run");
  std::size_t files = 0;
  for (const char* sub : {"img", "snd"}) {
    for (const fs::directory_entry& entry : fs::directory_iterator(Media() / sub)) {
      ++files;
      EXPECT_EQ(ReadAll(entry.path()), ReadAll(second / sub / entry.path().filename())) << entry.path();
    }
  }
  // The loop compares only what it finds, so an empty directory would pass without this count: 8
  // backgrounds, 13 pictures on the key colour and 5 sounds make 26.
  EXPECT_EQ(files, std::size(kBackgrounds) + std::size(kOnKey) + 5);
}

} // namespace
