// Skip: messages at once, waits and waited-for sounds cut short, and the
// places where it stops by itself.
#include <gtest/gtest.h>

#include "tests/player/comforts_fixture.h"

namespace player_test {
namespace {

namespace key = forms::key;

class SkipTest : public ComfortsFixture {
protected:
  // Twenty ten-character messages at normal speed, two waits of 5 s and a
  // sound of 3 s the script waits for, then the first hero's name.
  void WriteLongRoad() {
    std::string bytes;
    auto line = [&](std::u16string_view l) { bytes += codepage::Encode932(l) + "\r\n"; };
    for (int i = 1; i <= 20; ++i) {
      line(u"8 1 A,■■■■■■■■■■");
      if (i == 5 || i == 15) line(u"0 5");
      if (i == 10) line(u"1 long.wav");
    }
    line(u"C");
    line(u"8 1 Z,after the name");
    line(u"8 1 Y,and on");
    WriteBytes("dat/s00", bytes);
    WriteBytes("snd/long.wav", "RIFF");
    comfort_sound.lengths["long.wav"] = 3000;
  }
};

TEST_F(SkipTest, TabReachesTheNameEntryFarSoonerAndStopsThere) {
  Module1::message_speed = 1;
  WriteLongRoad();
  player::Form1& p = StartPlayer();
  ASSERT_TRUE(RunUntilWaiting());
  const backend::Millis start = h.Now();
  h.Press(key::Tab);
  EXPECT_TRUE(p.comforts().skip.active());
  EXPECT_TRUE(p.comforts().notice.shown()); // "skipping", for as long as it lasts
  ASSERT_TRUE(h.RunUntil([&] { return name_entry->is_loaded(); }, 60000, "the name entry"));
  EXPECT_FALSE(p.comforts().notice.shown());
  const backend::Millis skipped = h.Now() - start;
  // Reading alone, pressing at once at every ▼: 19 messages x 10 characters
  // x 100 ms, the waits and the sound.
  const backend::Millis reading = 19 * 10 * 100 + 2 * 5000 + 3000;
  EXPECT_LT(skipped * 4, reading) << "skipped in " << skipped << " ms";

  // The waited-for sound was started without the wait, then stopped.
  ASSERT_EQ(comfort_sound.calls.size(), 1u);
  EXPECT_EQ(comfort_sound.calls[0].flags, media::SND_ASYNC);
  EXPECT_GE(comfort_sound.stops, 1);

  // Stopped at the dialog: after it, the next message waits for the reader.
  EXPECT_FALSE(p.comforts().skip.active());
  h.Click("Command2");
  ASSERT_TRUE(RunUntilWaiting());
  h.RunFor(10000);
  EXPECT_EQ(p.msg0.caption(), u"Z");
}

// Ctrl held is no skip: Enter, Space and a click on ▼ advance exactly one
// message whatever modifiers are held.
TEST_F(SkipTest, NoModifierSkipsEnterSpaceAndTheMarkerAdvanceOnceWhateverIsHeld) {
  Module1::message_speed = 3;
  WriteMessages(0, 20);
  player::Form1& p = StartPlayer();
  ASSERT_TRUE(RunUntilWaiting());
  h.Press(key::Control, forms::kCtrlMask);
  h.RunFor(1000);
  EXPECT_FALSE(p.comforts().skip.active());
  EXPECT_EQ(p.msg0.caption(), u"N1");

  constexpr int kShift = forms::kShiftMask, kCtrl = forms::kCtrlMask, kAlt = forms::kAltMask;
  struct Case {
    int key, shift;
  };
  int at = 1;
  for (const Case& c : {Case{key::Return, 0}, Case{key::Return, kCtrl}, Case{key::Return, kAlt},
                        Case{key::Return, kShift}, Case{key::Return, kCtrl | kAlt | kShift}, Case{key::Space, kCtrl},
                        Case{key::Space, kAlt}, Case{key::Space, kShift}}) {
    SCOPED_TRACE(testing::Message() << "key " << c.key << " modifiers " << c.shift);
    h.Press(c.key, c.shift);
    ASSERT_TRUE(RunUntilWaiting());
    h.RunFor(1000);
    ++at;
    EXPECT_EQ(p.msg0.caption(), u"N" + io::Utf8ToUtf16(std::to_string(at)));
  }
  // ▼ (580, 500, 17 x 16), clicked with Ctrl held.
  for (const auto kind : {backend::Event::Kind::MouseDown, backend::Event::Kind::MouseUp}) {
    backend::Event e;
    e.kind = kind;
    e.window = p.native_id();
    e.x = 588;
    e.y = 507;
    e.ctrl = true;
    h.backend().Push(e);
  }
  h.Settle();
  ASSERT_TRUE(RunUntilWaiting());
  h.RunFor(1000);
  EXPECT_EQ(p.msg0.caption(), u"N" + io::Utf8ToUtf16(std::to_string(at + 1)));
  KeyUp(key::Control);
  h.RunFor(1000);
  EXPECT_EQ(p.msg0.caption(), u"N" + io::Utf8ToUtf16(std::to_string(at + 1)));
}

TEST_F(SkipTest, StopsAtTheEndOfAChapterAndAtTheEndingPanel) {
  Module1::message_speed = 3;
  Module1::chapter_no = 1;
  WriteMessages(1, 5);
  WriteMessages(2, 3);
  player::Form1& p = StartPlayer();
  ASSERT_TRUE(RunUntilWaiting());
  h.Press(key::Tab);
  ASSERT_TRUE(h.RunUntil([&] { return p.tm_Next.enabled(); }));
  h.RunFor(500);
  EXPECT_FALSE(p.comforts().skip.active());
  ASSERT_TRUE(RunUntilWaiting());
  h.RunFor(5000);
  EXPECT_EQ(p.msg0.caption(), u"N1");
  EXPECT_EQ(Module1::chapter_no, 2);
}

// The notice hides only its own showing: a volume step during the skip keeps
// its line when the skip ends.
TEST_F(SkipTest, EndingHidesOnlyItsOwnNotice) {
  Module1::message_speed = 3;
  Module1::chapter_no = 1;
  WriteMessages(1, 5);
  WriteMessages(2, 3);
  player::Form1& p = StartPlayer();
  ASSERT_TRUE(RunUntilWaiting());
  h.Press(key::Tab);
  h.Press(key::Plus);
  ASSERT_TRUE(h.RunUntil([&] { return !p.comforts().skip.active(); }));
  ASSERT_TRUE(p.comforts().notice.shown());
  EXPECT_NE(p.comforts().notice.label.caption().find(u"音量"), std::u16string::npos);
  h.Press(key::Tab);
  h.Press(key::Tab);
  EXPECT_FALSE(p.comforts().notice.shown()); // a skip's own notice goes with it
}

TEST_F(SkipTest, IntoTheEndingPanel) {
  Module1::message_speed = 3;
  Module1::chapter_no = 5;
  WriteMessages(5, 4);
  player::Form1& p = StartPlayer();
  ASSERT_TRUE(RunUntilWaiting());
  h.Press(key::Tab);
  ASSERT_TRUE(h.RunUntil([&] { return p.pic_end.visible(); }));
  h.RunFor(500);
  EXPECT_FALSE(p.comforts().skip.active());
  EXPECT_FALSE(p.comforts().skip.tm_Skip.enabled());
  EXPECT_EQ(Stored("Chapter_no"), u"5");
}

} // namespace
} // namespace player_test
