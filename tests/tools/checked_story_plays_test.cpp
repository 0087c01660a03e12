// Whatever the checker passes the player plays: every fixture story whose
// report holds no error, and the shipped story, played from the
// prologue to the ending panel at instant speed, without one report line.
#include <gtest/gtest.h>

#include "platform/diag/diagnostics.h"
#include "tests/player/player_fixture.h"
#include "tests/tools/story_fixture.h"
#include "tools/story_check/check.h"

namespace player_test {
namespace {

class CheckedStoryPlays : public PlayerFixture, public ::testing::WithParamInterface<std::string> {
protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    diag::SetSink([this](const std::string& line) { reported.push_back(line); });
  }
  void TearDown() override {
    diag::SetSink({});
    PlayerFixture::TearDown();
  }

  // From the prologue to the ending panel: Enter at every ▼, the settings
  // dialog after the prologue confirmed; false when a chapter stalls.
  bool PlayThrough() {
    Module1::message_speed = 3;
    Module1::sound_use = 1;
    StartPlayer();
    for (int steps = 0; steps < 100000; ++steps) {
      const bool moved = h.RunUntil(
          [this] {
            return !player_->is_loaded() || player_->pic_end.visible() || Waiting() || settings_dialog->is_shown();
          },
          10 * 60 * 1000, "the ▼ marker, the settings dialog or the ending panel");
      if (!moved || !player_->is_loaded()) return false;
      if (player_->pic_end.visible()) return true;
      if (settings_dialog->is_shown()) h.Click(settings_dialog->Command1);
      else h.Press(forms::key::Return);
    }
    return false;
  }

  std::vector<std::string> reported;
};

TEST_P(CheckedStoryPlays, WithoutAReportLine) {
  const std::string folder =
      GetParam() == "shipped" ? std::string(LN_APP_DIR) : story_fixture::BuildDataFolder(GetParam(), "plays").string();
  const story_check::Report report = story_check::CheckStory(folder);
  ASSERT_EQ(report.errors(), 0);
  reported.clear(); // the checker's own loads
  io::SetAppFolder(folder);
  ASSERT_TRUE(PlayThrough());
  EXPECT_EQ(reported, std::vector<std::string>{});
}

// The fixtures whose expected report holds warnings at most.
std::vector<std::string> Stories() {
  std::vector<std::string> names;
  for (const std::string& name : story_fixture::FixtureNames()) {
    const std::vector<std::string> expected = story_fixture::Lines(story_fixture::Fixtures() / name / "expected.txt");
    if (std::none_of(expected.begin(), expected.end(),
                     [](const std::string& l) { return l.find(": error: ") != std::string::npos; }))
      names.push_back(name);
  }
  names.push_back("shipped");
  return names;
}

INSTANTIATE_TEST_SUITE_P(Stories, CheckedStoryPlays, ::testing::ValuesIn(Stories()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
} // namespace player_test
