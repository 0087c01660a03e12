// The scale a window opens at: the largest whole number up to the display's
// at which the window and its frame fit the work area.
#include "platform/backend/fit.h"

#include <gtest/gtest.h>

namespace backend {
namespace {

TEST(FitScale, TheLargestWholeScaleUpToTheWantedOneAtWhichWindowAndFrameFit) {
  struct Case {
    const char* what;
    int wanted, width, height, frame_width, frame_height, area_width, area_height, scale;
  };
  const Case cases[] = {
      {"the player at 2 on a 1080-line screen, with a title bar", 2, 605, 521, 2, 25, 1920, 1080, 2},
      {"the same under a 40-pixel panel", 2, 605, 521, 2, 25, 1920, 1040, 1},
      {"the frame alone makes the difference", 2, 605, 521, 2, 39, 1920, 1080, 1},
      {"exactly the area", 2, 605, 521, 10, 38, 1220, 1080, 2},
      {"the profile screen at 3 on 1080 lines", 3, 400, 500, 2, 2, 1920, 1080, 2},
      {"the player at 3 (LUMINA_SCALE) on 1080 lines", 3, 605, 521, 2, 25, 1920, 1080, 2},
      {"the title menu at 3 on 1080 lines", 3, 300, 300, 2, 2, 1920, 1080, 3},
      {"too wide, not too tall", 2, 605, 521, 2, 25, 1200, 2000, 1},
      {"nothing fits: 1 all the same", 2, 605, 521, 2, 25, 640, 480, 1},
      {"an unknown area", 4, 605, 521, 2, 25, 0, 0, 4},
      {"a wish below 1", 0, 300, 300, 0, 0, 1920, 1080, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FitScale(c.wanted, c.width, c.height, c.frame_width, c.frame_height, c.area_width, c.area_height),
              c.scale)
        << c.what;
}

} // namespace
} // namespace backend
