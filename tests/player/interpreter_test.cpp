// The command table, one line at a time, on a loaded player whose start
// timer is held back so no chapter runs.
#include <gtest/gtest.h>

#include "tests/player/player_fixture.h"

namespace player_test {
namespace {

// What a line can change, for comparing before and after.
struct Snapshot {
  // One picture of the player before a line and one after. The flags, counts and texts cover the
  // ways a line can act, so a line that must do nothing is checked with a single comparison
  // instead of a list of fields.
  bool wait_on, next_shown, preview, auto_on, title_shown, marker_shown;
  int wait_ms, marker_left, sounds, heroes, sprite_last;
  std::u16string speaker, title;
  COLORREF stage;
  int back_type;
  bool operator==(const Snapshot&) const = default;
};

// The tests feed lines straight to ExecuteLine through Run. Within a test the player is kept from
// line to line, so later cases start from the stage that earlier ones left.
class InterpreterTest : public PlayerFixture {
protected:
  // The pictures have different plain colours, so the one stage pixel at (50, 50) tells which of
  // them is in front.
  void SetUp() override {
    PlayerFixture::SetUp();
    WriteSolid("back01", 600, 400, RGB(200, 0, 0));
    WriteSolid("back-02", 600, 400, RGB(0, 0, 200));
    WriteSolid("sibent02", 600, 400, RGB(0, 200, 0));
    // The left half is yellow and the right half is the key colour. The sampled point (50, 50)
    // lies in the left half, so it turns yellow while this picture is up.
    WritePicture("ed01", 200, 400, [](int x, int) { return x < 100 ? RGB(250, 250, 0) : kKey; });
    Module1::message_speed = 3;
    StartPlayer();
    // The timer is stopped on the program's thread once the player is loaded. Left running, it
    // would start the chapter and its lines would mix with those under test.
    OnProgram([this] { player_->tm_Start.set_enabled(false); });
  }

  // Sounds and name requests are recorded as running totals from the doubles, so a test compares
  // them with the earlier snapshot rather than with zero.
  Snapshot Take() {
    player::Form1& p = *player_;
    return Snapshot{p.tm_Wait.enabled(),     p.lbl_Next.visible(),      p.key_preview(),        p.tm_Auto.enabled(),
                    p.lbl_Chapter.visible(), p.huki.visible(),          p.tm_Wait.interval(),   p.huki.left(),
                    int(sound.calls.size()), int(hero_requests.size()), Module1::sprite_last,   p.msg0.caption(),
                    p.lbl_Chapter.caption(), StagePixel(50, 50),        p.back.picture().type()};
  }

  // Runs the line; returns its result and what changed.
  int Run(std::u16string_view line, Snapshot* before, Snapshot* after) {
    // Waiting, the ▼ and key preview are switched off first. Otherwise a value left by the line
    // before could pass for something this line did.
    OnProgram([this] {
      player_->tm_Wait.set_enabled(false);
      player_->lbl_Next.set_visible(false);
      player_->set_key_preview(false);
    });
    *before = Take();
    // The lines tested here return 0 or 1, so -1 would show that no result came back.
    int result = -1;
    OnProgram([&] { result = player_->ExecuteLine(line); });
    *after = Take();
    return result;
  }
};

// Lines that carry no command, or a command whose argument cannot be used:
// nothing happens and reading goes on.
TEST_F(InterpreterTest, LinesWithoutAUsableCommandChangeNothing) {
  // The code must be the very first character: a leading space, a full-width digit and lower-case
  // f or a do not count, though F and A are commands. The second group has valid codes whose
  // argument is absent or not a number.
  const std::u16string_view lines[] = {
      u"",  u" 3 1", u"a 1", u"G", u"-1",      u"３ 1",  u"\u30003 1", u"f", // no code
      u"0", u"0 ",   u"0 x", u"3", u"3 1.2.3", u"5 abc", u"8",         u"8 1", u"9 x",
  };
  for (std::u16string_view line : lines) {
    SCOPED_TRACE(io::Utf16ToUtf8(line));
    Snapshot before, after;
    EXPECT_EQ(Run(line, &before, &after), 0);
    EXPECT_TRUE(before == after);
  }
}

// A wait line returns 1 where the lines that let reading go on return 0, and it leaves tm_Wait
// running with the wait in milliseconds.
TEST_F(InterpreterTest, WaitNumbersAreSixteenBitHalvesToEvenAndHeldToOneToThirtyTwo) {
  struct Case {
    std::u16string_view line;
    int ms;
  };
  // Halves go to the even number, so 2.5 gives 2 s and 3.5 gives 4 s. The large values guard
  // against wrapping: 40000 cut to 16 bits would be negative and end at 1 s, but 32 s is expected,
  // while -99999 would wrap to 31073 and end at 32 s instead of 1 s.
  const Case cases[] = {
      {u"0 3", 3000},   {u"0   3  ", 3000},  {u"0 +3", 3000},     {u"0 2.5", 2000}, {u"0 3.5", 4000},
      {u"0 32", 32000}, {u"0あ7", 7000},     {u"0\t7", 7000},     {u"0 0", 1000},   {u"0 -5", 1000},
      {u"0 99", 32000}, {u"0 40000", 32000}, {u"0 -99999", 1000}, // beyond 16 bits is still beyond 32 s
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(io::Utf16ToUtf8(c.line));
    Snapshot before, after;
    EXPECT_EQ(Run(c.line, &before, &after), 1);
    EXPECT_TRUE(after.wait_on);
    EXPECT_EQ(after.wait_ms, c.ms);
  }
}

TEST_F(InterpreterTest, EachCommandReachesItsOperation) {
  struct Case {
    std::u16string_view line;
    int result;
    std::function<void(const Snapshot& before, const Snapshot& after)> check;
  };
  // The order matters. Setting 4 0 and 5 0 back to red relies on the background that 3x1 put up,
  // and the marker that Axyz leaves standing was placed by the two message lines before it.
  const Case cases[] = {
      {u"3 0", 0, [](auto&, auto& a) { EXPECT_EQ(a.stage, kWhite); }},
      {u"3 -1", 0, [](auto&, auto& a) { EXPECT_EQ(a.stage, kBlack); }},
      {u"3 1", 0, [](auto&, auto& a) { EXPECT_EQ(a.stage, RGB(200, 0, 0)); }},
      {u"3 -2", 0, [](auto&, auto& a) { EXPECT_EQ(a.stage, RGB(0, 0, 200)); }}, // file back-02
      {u"3x1", 0, [](auto&, auto& a) { EXPECT_EQ(a.stage, RGB(200, 0, 0)); }},  // any separator
      {u"4 2", 0, [](auto&, auto& a) { EXPECT_EQ(a.stage, RGB(0, 200, 0)); }},
      {u"4 0", 0, [](auto&, auto& a) { EXPECT_EQ(a.stage, RGB(200, 0, 0)); }},
      {u"B 1", 0, [](auto&, auto& a) { EXPECT_EQ(a.sprite_last, 0); }},
      {u"5 1", 0, [](auto&, auto& a) { EXPECT_EQ(a.stage, RGB(250, 250, 0)); }},
      {u"5 0", 0, [](auto&, auto& a) { EXPECT_EQ(a.stage, RGB(200, 0, 0)); }},
      {u"8 1,語り手,本文", 1,
       [](auto&, auto& a) {
         EXPECT_TRUE(a.next_shown);
         EXPECT_TRUE(a.preview);
         EXPECT_FALSE(a.auto_on); // manual mode
         EXPECT_EQ(a.speaker, u"語り手");
         EXPECT_EQ(a.marker_left, 10);
       }},
      {u"9 2,B,x", 0,
       [](auto&, auto& a) {
         EXPECT_FALSE(a.next_shown);
         EXPECT_EQ(a.speaker, u"B");
         // The marker moves 200 pixels for each position: 10 for position 1, 210 for position 2.
         EXPECT_EQ(a.marker_left, 210);
       }},
      {u"Axyz", 0,
       [](auto&, auto& a) {
         EXPECT_EQ(a.stage, kBlack);
         EXPECT_EQ(a.speaker, u"");
         EXPECT_TRUE(a.marker_shown); // the marker stays
       }},
      {u"C", 0, [](auto& b, auto& a) { EXPECT_EQ(a.heroes, b.heroes + 1); }},
      {u"Fあいう", 0, [](auto& b, auto& a) { EXPECT_EQ(a.heroes, b.heroes + 1); }},
      {u"D", 0,
       [](auto&, auto& a) {
         EXPECT_TRUE(a.title_shown);
         EXPECT_EQ(a.title, u"Chapter 0");
       }},
      {u"E", 0, [](auto&, auto& a) { EXPECT_FALSE(a.title_shown); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(io::Utf16ToUtf8(c.line));
    Snapshot before, after;
    EXPECT_EQ(Run(c.line, &before, &after), c.result);
    c.check(before, after);
  }
  // C asks for the first hero's name and F for the second's, in the order the table runs them. The
  // text after F does not alter the request.
  EXPECT_EQ(hero_requests, (std::vector<std::int16_t>{1, 2}));
}

TEST_F(InterpreterTest, AutomaticModeArmsTheAdvanceTimer) {
  // Set after the player has opened, so the mode must be looked up when the message is shown.
  Module1::message_type = 1;
  Snapshot before, after;
  EXPECT_EQ(Run(u"8 1,A,B", &before, &after), 1);
  EXPECT_TRUE(after.auto_on);
  EXPECT_TRUE(after.next_shown);
}

TEST_F(InterpreterTest, SoundsPlayOnlyWhenSoundIsOnSynchronousOnesBlock) {
  sound.lengths["se.wav"] = 700;
  Snapshot before, after;
  const backend::Millis t0 = h.Now();
  EXPECT_EQ(Run(u"1 se.wav", &before, &after), 0);
  // ProbeSound sleeps for the 700 ms given above when the flag is SND_SYNC, so the clock shows
  // that command 1 held up the line until the sound ended.
  EXPECT_EQ(h.Now() - t0, 700);
  EXPECT_EQ(Run(u"2 SE.WAV", &before, &after), 0);
  ASSERT_EQ(sound.calls.size(), 2u);
  EXPECT_EQ(sound.calls[0].flags, media::SND_SYNC);
  EXPECT_EQ(sound.calls[1].flags, media::SND_ASYNC);
  EXPECT_EQ(sound.calls[0].name, "se.wav");

  // Both commands still return 0 with sound off, and the total stays at the two calls made before.
  Module1::sound_use = 0;
  EXPECT_EQ(Run(u"1 se.wav", &before, &after), 0);
  EXPECT_EQ(Run(u"2 se.wav", &before, &after), 0);
  EXPECT_EQ(sound.calls.size(), 2u);
}

} // namespace
} // namespace player_test
