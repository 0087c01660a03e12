// The story that ships, played from New on the title menu to the ending
// panel: instant text, automatic advance after one second, both heroes
// named with their proposals, the settings dialog after the prologue
// confirmed as it stands.
#include <gtest/gtest.h>

#include <cstdio>

#include "app/form0.h"
#include "player/form1.h"
#include "tests/story/shipped_story_fixture.h"

namespace front_test {
namespace {

using ShippedStoryTest = ShippedStoryFixture;

TEST_F(ShippedStoryTest, PlaysFromNewToTheEndingPanel) {
  app::Form0& menu = h.Make<app::Form0>();
  h.Start(menu);
  h.Click("pic_new(0)");
  ASSERT_TRUE(RunUntilOpen("Form1"));

  // Instant speed and automatic advance after one second, chosen from the stage.
  h.Click("Form1.main");
  ASSERT_TRUE(RunUntilOpen("Form2"));
  h.Click("Option1(3)");
  h.Click("Option2(1)");
  for (int i = 0; i < 2; ++i) h.ClickAt(*settings, 264, 82); // the interval's upper arrow: 3 -> 1
  h.Click("Command1");
  ASSERT_EQ(Module1::message_speed, 3);
  ASSERT_EQ(Module1::message_type, 1);
  ASSERT_EQ(Module1::message_timer, 1);

  int names = 0, dialogs_after_prologue = 0;
  for (;;) {
    ASSERT_TRUE(
        h.RunUntil([&] { return Open("Form3") || settings->is_shown() || (Player() && Player()->pic_end.visible()); },
                   30 * 60 * 1000, "a name request, the settings dialog or the ending panel"));
    if (Player() && Player()->pic_end.visible()) break;
    if (Open("Form3")) {
      ++names;
      h.Press(forms::key::Return); // the proposed name
      if (names == 1) {
        // A picture of the player at its first named speaker, for anyone to look at.
        ASSERT_TRUE(h.RunUntil([&] { return Player()->lbl_Next.visible(); }, 60000, "the ▼ marker"));
        h.SaveScreenshots("shipped-story");
      }
    } else {
      ++dialogs_after_prologue;
      h.Click("Command1");
    }
  }

  EXPECT_EQ(names, 2);
  EXPECT_EQ(dialogs_after_prologue, 1);
  EXPECT_EQ(Stored("Chapter_no"), u"5");
  EXPECT_EQ(Stored("Chara_nm"), u"セラン");
  EXPECT_EQ(Stored("Chara_nm2"), u"ミロウ");
  EXPECT_EQ(Module1::chapter_no, 5);

  const player::Form1::PlayCounts counts = Player()->counts();
  EXPECT_GT(counts.lines, 100);
  EXPECT_GT(counts.pictures, 20);
  EXPECT_FALSE(sound.calls().empty());
  std::printf("shipped story: %ld lines executed, %ld pictures drawn, %zu sounds, %.1f virtual minutes\n", counts.lines,
              counts.pictures, sound.calls().size(), double(h.Now()) / 60000.0);
  RecordProperty("lines_executed", int(counts.lines));
  RecordProperty("pictures_drawn", int(counts.pictures));
  h.SaveScreenshots("ending");
  h.Close(*Player());
}

} // namespace
} // namespace front_test
