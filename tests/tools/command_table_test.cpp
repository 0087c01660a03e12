// Every row of the command table through both readers of it: a well-formed
// line plays in the player with no report and passes the checker; a line
// whose argument is missing, not a number or beyond the row's limits is
// reported by both.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/diag/diagnostics.h"
#include "script/commands.h"
#include "tests/player/player_fixture.h"
#include "tools/story_check/check.h"

namespace player_test {
namespace {

using script::Action;
using script::ArgumentKind;

std::u16string Code(const script::Command& row) { return std::u16string(1, row.code); }

// A line the row takes as it is meant, naming files the fixture made.
std::u16string GoodLine(const script::Command& row) {
  switch (row.action) {
  case Action::kWait: return Code(row) + u" 3";
  case Action::kSoundSync:
  case Action::kSoundAsync: return Code(row) + u" chime.wav";
  case Action::kBackground:
  case Action::kEventPicture:
  case Action::kSprite:
  case Action::kPreload: return Code(row) + u" 1";
  case Action::kWaitingMessage:
  case Action::kPassingMessage: return Code(row) + u" 0 ,text";
  default: return Code(row);
  }
}

// Lines the row cannot carry out as written.
std::vector<std::u16string> BadLines(const script::Command& row) {
  std::vector<std::u16string> bad;
  if (row.argument == ArgumentKind::kNone) return bad;
  bad.push_back(Code(row)); // no argument
  if (row.argument == ArgumentKind::kNumber) {
    bad.push_back(Code(row) + u" x");
    const script::NumberLimits& limits = row.limits;
    if (limits.highest < 32767) bad.push_back(Code(row) + u" " + io::Utf8ToUtf16(std::to_string(limits.highest + 1)));
    if (limits.of_magnitude) bad.push_back(Code(row) + u" -32768");
    else if (limits.lowest > -32768)
      bad.push_back(Code(row) + u" " + io::Utf8ToUtf16(std::to_string(limits.lowest - 1)));
  }
  return bad;
}

class CommandTableTest : public PlayerFixture {
protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    WriteSolid("back01", 600, 400, RGB(200, 0, 0));
    WriteSolid("sibent01", 600, 400, RGB(0, 200, 0));
    WritePicture("ed01", 200, 400, [](int x, int) { return x < 100 ? RGB(250, 250, 0) : kKey; });
    WriteBytes("snd/chime.wav", "");
    Module1::message_speed = 3;
    Module1::sound_use = 1;
    StartPlayer();
    OnProgram([this] { player_->tm_Start.set_enabled(false); });
    diag::SetSink([this](const std::string& line) { reported.push_back(line); });
  }
  void TearDown() override {
    diag::SetSink({});
    PlayerFixture::TearDown();
  }

  // The player's answer to the line, after a preload of sprite 1.
  int Play(std::u16string_view line) {
    int result = -1;
    OnProgram([&] {
      player_->ExecuteLine(u"B 1");
      player_->tm_Wait.set_enabled(false);
      result = player_->ExecuteLine(line);
      player_->tm_Wait.set_enabled(false);
    });
    return result;
  }
  // The checker's report on a prologue of a preload and the line.
  std::vector<std::string> Check(std::u16string_view line) {
    WriteChapter(0, {u"B 1", line});
    for (int n = 1; n <= 5; ++n) WriteChapter(n, {});
    std::vector<std::string> out;
    for (const story_check::Diagnostic& d : story_check::CheckStory(app_).diagnostics)
      out.push_back(story_check::Format(d));
    return out;
  }

  std::vector<std::string> reported;
};

TEST_F(CommandTableTest, EveryRowPlaysAndChecksAlike) {
  ASSERT_EQ(script::Commands().size(), 16u);
  for (const script::Command& row : script::Commands()) {
    const std::u16string good = GoodLine(row);
    SCOPED_TRACE(io::Utf16ToUtf8(good));
    reported.clear();
    EXPECT_EQ(Play(good), row.stops_reading ? 1 : 0);
    EXPECT_EQ(reported, std::vector<std::string>{}) << "the player reports a line the table means";
    EXPECT_EQ(Check(good), std::vector<std::string>{}) << "the checker reports a line the table means";

    for (const std::u16string& bad : BadLines(row)) {
      SCOPED_TRACE(io::Utf16ToUtf8(bad));
      reported.clear();
      Play(bad);
      EXPECT_FALSE(reported.empty()) << "the player carries it out without a word";
      const std::vector<std::string> checked = Check(bad);
      EXPECT_TRUE(std::any_of(checked.begin(), checked.end(), [](const std::string& l) {
        return l.find(":2:") != std::string::npos && l.find(": error: ") != std::string::npos;
      })) << "the checker passes it";
    }
  }
}

} // namespace
} // namespace player_test
