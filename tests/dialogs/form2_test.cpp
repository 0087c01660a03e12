// The settings dialog: preselection, the speed preview in virtual time, help
// texts, the interval arrows, OK's writes, and its part at the prologue's end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/io/settings.h"
#include "player/form1.h"
#include "tests/dialogs/front_fixture.h"

namespace {

// Every store write, in order (the linker routes io::SaveSetting through here).
struct Write {
  std::string key;
  std::u16string value;
  bool operator==(const Write&) const = default;
};
std::vector<Write> g_writes;

} // namespace

// The mangled name leaves out the result; the wrapper must return it all the same.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif
extern "C" io::SaveResult __real__ZN2io11SaveSettingESt17basic_string_viewIcSt11char_traitsIcEES3_S3_S0_IDsS1_IDsEE(
    std::string_view app, std::string_view section, std::string_view key, std::u16string_view value);
extern "C" io::SaveResult __wrap__ZN2io11SaveSettingESt17basic_string_viewIcSt11char_traitsIcEES3_S3_S0_IDsS1_IDsEE(
    std::string_view app, std::string_view section, std::string_view key, std::u16string_view value) {
  g_writes.push_back({std::string(key), std::u16string(value)});
  return __real__ZN2io11SaveSettingESt17basic_string_viewIcSt11char_traitsIcEES3_S3_S0_IDsS1_IDsEE(app, section, key,
                                                                                                   value);
}

namespace front_test {
namespace {

using dialogs::kPreviewSample;

std::vector<std::string> Keys(const std::vector<Write>& writes) {
  std::vector<std::string> keys;
  for (const Write& w : writes) keys.push_back(w.key);
  return keys;
}

const std::vector<std::string> kSaveSettingsKeys = {"Chara_nm",     "Chara_nm2",     "Message_speed",
                                                    "Message_type", "Message_timer", "Sound_use"};

class SettingsDialogTest : public FrontFixture {
protected:
  // Opens the dialog over a stand-in opener; the virtual time its load took.
  backend::Millis OpenDialog() {
    if (!opener_) opener_ = &StartOpener();
    const backend::Millis t0 = h.Now();
    h.Call([this] { settings->ShowModal(opener_); });
    EXPECT_TRUE(settings->is_shown());
    return h.Now() - t0;
  }
  void SetOptions(std::int16_t speed, std::int16_t type, std::int16_t timer, std::int16_t sound_on) {
    Module1::message_speed = speed;
    Module1::message_type = type;
    Module1::message_timer = timer;
    Module1::sound_use = sound_on;
  }
  int SelectedSpeed() {
    for (int i = 0; i < 4; ++i)
      if (settings->Option1[i].value()) return i;
    return -1;
  }
  const std::u16string& Help() { return settings->Label4.caption(); }
  // The interval arrows, in the dialog's client pixels (VScroll1 at 256, 80).
  void ArrowUp() { h.ClickAt(*settings, 264, 83); }
  void ArrowDown() { h.ClickAt(*settings, 264, 93); }

  forms::Window* opener_ = nullptr;
};

TEST_F(SettingsDialogTest, OpensWithTheStoredChoicesAndTheirPreview) {
  struct Case {
    std::int16_t speed, type, timer, sound;
    std::u16string_view help;
    backend::Millis load_time; // the preview typed while loading
  };
  // Each opening starts from the design's state, whatever the last one left.
  const Case cases[] = {
      {2, 0, 1, 1, kPreviewSample, 2550}, {1, 0, 3, 1, u"", 0}, {3, 1, 10, 0, dialogs::kInstantHelp, 0},
      {0, 1, 7, 0, kPreviewSample, 850},  {1, 1, 3, 1, u"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "speed " << c.speed << ", type " << c.type << ", timer " << c.timer);
    SetOptions(c.speed, c.type, c.timer, c.sound);
    EXPECT_EQ(OpenDialog(), c.load_time);
    EXPECT_EQ(SelectedSpeed(), c.speed);
    EXPECT_EQ(settings->Option2[c.type].value(), true);
    EXPECT_EQ(settings->Option2[1 - c.type].value(), false);
    EXPECT_EQ(settings->lbl_Interval.caption(), Module1::NumberText(c.timer));
    EXPECT_EQ(settings->VScroll1.value(), c.timer);
    EXPECT_EQ(settings->Option3[0].value(), c.sound == 1);
    EXPECT_EQ(settings->Option3[1].value(), c.sound == 0);
    EXPECT_EQ(Help(), c.help);
    EXPECT_EQ(settings->preview_busy, 0);
    // The keyboard starts on the chosen speed: Space there keeps it.
    EXPECT_EQ(settings->focused(), &settings->Option1[c.speed]);
    h.Press(forms::key::Space);
    h.RunFor(3000);
    EXPECT_EQ(SelectedSpeed(), c.speed);
    h.Click("Command1");
    ASSERT_FALSE(settings->is_loaded());
  }
}

TEST_F(SettingsDialogTest, ThePreviewTypesAtTheMessageWindowsPace) {
  SetOptions(1, 0, 3, 1);
  OpenDialog();

  struct Case {
    const char* option;
    backend::Millis per_char;
  };
  for (const Case& c : {Case{"Option1(0)", 50}, Case{"Option1(2)", 150}}) {
    SCOPED_TRACE(c.option);
    const backend::Millis t0 = h.Now();
    h.Click(c.option, test_support::UiHarness::Then::Return);
    // Seen at the pump that follows each character's pause.
    ASSERT_TRUE(h.RunUntil([&] { return Help().size() == 9; }));
    EXPECT_EQ(h.Now() - t0, 9 * c.per_char);
    EXPECT_EQ(settings->preview_busy, 1);
    ASSERT_TRUE(h.RunUntil([&] { return settings->preview_busy == 0; }));
    EXPECT_EQ(h.Now() - t0, 17 * c.per_char); // 0.85 s and 2.55 s
    EXPECT_EQ(Help(), kPreviewSample);
  }

  const backend::Millis t0 = h.Now();
  h.Click("Option1(3)");
  EXPECT_EQ(h.Now(), t0);
  EXPECT_EQ(Help(), dialogs::kInstantHelp);
}

TEST_F(SettingsDialogTest, AClickDuringAPreviewMovesTheSelectionOnly) {
  SetOptions(3, 0, 3, 1);
  OpenDialog();
  const backend::Millis t0 = h.Now();
  h.Click("Option1(1)", test_support::UiHarness::Then::Return);
  ASSERT_TRUE(h.RunUntil([&] { return Help().size() == 4; }));
  h.Click("Option1(2)"); // 遅い, while 普通 still types
  ASSERT_TRUE(h.RunUntil([&] { return settings->preview_busy == 0; }));
  EXPECT_EQ(h.Now() - t0, 1700); // 普通's pace to its end, and no second preview
  EXPECT_EQ(SelectedSpeed(), 2);
  EXPECT_EQ(Help(), kPreviewSample);

  // A help text written meanwhile is overwritten by the preview's next step.
  h.Click("Option1(0)", test_support::UiHarness::Then::Return);
  ASSERT_TRUE(h.RunUntil([&] { return Help().size() == 2; }));
  h.MoveTo("Option3(1)", test_support::UiHarness::Then::Return);
  ASSERT_TRUE(h.RunUntil([&] { return Help() == dialogs::kSoundOffHelp; }));
  ASSERT_TRUE(h.RunUntil([&] { return Help() != dialogs::kSoundOffHelp; }));
  EXPECT_EQ(Help(), kPreviewSample.substr(0, Help().size()));
  ASSERT_TRUE(h.RunUntil([&] { return settings->preview_busy == 0; }));
  EXPECT_EQ(Help(), kPreviewSample);
}

TEST_F(SettingsDialogTest, HelpTextsFollowThePointerAndStay) {
  SetOptions(1, 0, 3, 1);
  OpenDialog();
  const std::pair<const char*, std::u16string_view> cases[] = {
      {"Option2(0)", dialogs::kManualHelp},
      {"Option2(1)", dialogs::kAutoHelp},
      {"Option3(0)", dialogs::kSoundOnHelp},
      {"Option3(1)", dialogs::kSoundOffHelp},
  };
  for (const auto& [option, help] : cases) {
    h.MoveTo(option);
    EXPECT_EQ(Help(), help) << option;
  }
  h.MoveAt(*settings, 150, 290); // the background
  h.MoveTo("Option1(2)");        // the speed options have no help
  EXPECT_EQ(Help(), dialogs::kSoundOffHelp);
  // Clicking the advance and sound options only selects them.
  h.Click("Option2(1)");
  h.Click("Option3(1)");
  EXPECT_TRUE(settings->Option2[1].value());
  EXPECT_TRUE(settings->Option3[1].value());
  EXPECT_EQ(Help(), dialogs::kSoundOffHelp);
}

TEST_F(SettingsDialogTest, TheArrowsStepWithinOneToTen) {
  SetOptions(1, 0, 3, 1);
  OpenDialog();
  ArrowUp(); // the upper arrow lowers the value
  EXPECT_EQ(settings->lbl_Interval.caption(), u"2");
  ArrowUp();
  ArrowUp();
  EXPECT_EQ(settings->VScroll1.value(), 1);
  EXPECT_EQ(settings->lbl_Interval.caption(), u"1");
  for (int i = 0; i < 12; ++i) ArrowDown();
  EXPECT_EQ(settings->VScroll1.value(), 10);
  EXPECT_EQ(settings->lbl_Interval.caption(), u"10");
}

// The dialog with the keyboard alone: Tab reaches each group's chosen
// option only, the arrow keys move the choice within the group (round from
// the last, in the order on screen), the scroll bar steps with ↑ and ↓ and
// shows that it has the focus, and Enter presses only the button it is on.
TEST_F(SettingsDialogTest, TheKeyboardAloneGoesThroughEveryGroupAndChoosesInIt) {
  namespace key = forms::key;
  SetOptions(1, 0, 3, 1);
  OpenDialog();
  forms::Control* const order[] = {&settings->Option1[1], &settings->Option2[0], &settings->VScroll1,
                                   &settings->Option3[0], &settings->Command1,   &settings->Option1[1]};
  EXPECT_EQ(settings->focused(), order[0]);
  for (std::size_t i = 1; i < std::size(order); ++i) {
    h.Press(key::Tab);
    EXPECT_EQ(settings->focused(), order[i]) << "Tab " << i;
  }
  h.Press(key::Tab, forms::kShiftMask);
  EXPECT_EQ(settings->focused(), &settings->Command1);
  h.Press(key::Tab);

  // 最速 速い 普通 遅い on screen are elements 3, 0, 1, 2: Right from 普通 is
  // 遅い, then round to 最速; Left from 最速 is 遅い again. Each choice
  // previews as a click does.
  h.Press(key::Right);
  EXPECT_EQ(SelectedSpeed(), 2);
  EXPECT_EQ(settings->focused(), &settings->Option1[2]);
  h.RunFor(3000);
  EXPECT_EQ(Help(), kPreviewSample);
  h.Press(key::Right);
  EXPECT_EQ(SelectedSpeed(), 3);
  EXPECT_EQ(Help(), dialogs::kInstantHelp);
  h.Press(key::Left);
  EXPECT_EQ(SelectedSpeed(), 2);
  h.RunFor(3000);
  // Tab now reaches 遅い, the group's new choice, from the button.
  h.Press(key::Tab, forms::kShiftMask);
  h.Press(key::Tab);
  EXPECT_EQ(settings->focused(), &settings->Option1[2]);

  h.Press(key::Tab);
  h.Press(key::Down); // マニュアル -> オート
  EXPECT_TRUE(settings->Option2[1].value());
  EXPECT_FALSE(settings->Option2[0].value());

  // The scroll bar: the focus shows on it, ↑ lowers the value, ↓ raises it.
  const forms::Rect bar = settings->VScroll1.RectInWindow();
  auto bar_pixels = [&] {
    std::vector<gdi::COLORREF> p;
    for (int y = bar.y; y < bar.y + bar.height; ++y)
      for (int x = bar.x; x < bar.x + bar.width; ++x) p.push_back(settings->PixelAt(x, y));
    return p;
  };
  const std::vector<gdi::COLORREF> unfocused = bar_pixels();
  h.Press(key::Tab);
  ASSERT_EQ(settings->focused(), &settings->VScroll1);
  EXPECT_NE(bar_pixels(), unfocused);
  h.Press(key::Up);
  EXPECT_EQ(settings->lbl_Interval.caption(), u"2");
  h.Press(key::Down);
  h.Press(key::Down);
  EXPECT_EQ(settings->lbl_Interval.caption(), u"4");
  h.Press(key::Tab);
  EXPECT_EQ(bar_pixels(), unfocused);

  h.Press(key::Up); // ON -> OFF, round from the first
  EXPECT_TRUE(settings->Option3[1].value());
  // The dialog names no default button: Enter on an option does nothing,
  // on OK it presses it.
  h.Press(key::Return);
  EXPECT_TRUE(settings->is_shown());
  h.Press(key::Tab);
  h.Press(key::Return);
  EXPECT_FALSE(settings->is_loaded());
  EXPECT_EQ(Module1::message_speed, 2);
  EXPECT_EQ(Module1::message_type, 1);
  EXPECT_EQ(Module1::message_timer, 4);
  EXPECT_EQ(Module1::sound_use, 0);
}

TEST_F(SettingsDialogTest, OkStoresTheChoicesAsOneAndZero) {
  SetOptions(1, 0, 3, 1);
  Module1::chara_nm = u" アキ";
  Module1::chara_nm2 = u"ミロウ";
  OpenDialog();
  h.Click("Option1(3)");
  h.Click("Option2(1)");
  for (int i = 0; i < 7; ++i) ArrowDown();
  h.Click("Option3(1)");
  g_writes.clear();
  h.Click("Command1");
  EXPECT_FALSE(settings->is_loaded());
  EXPECT_EQ(g_writes, (std::vector<Write>{{"Chara_nm", u" アキ"},
                                          {"Chara_nm2", u"ミロウ"},
                                          {"Message_speed", u"3"},
                                          {"Message_type", u"1"},
                                          {"Message_timer", u"10"},
                                          {"Sound_use", u"0"}}));
  EXPECT_EQ(Stored("Message_timer"), u"10");
  EXPECT_EQ(Module1::message_speed, 3);
  EXPECT_EQ(Module1::message_type, 1);
  EXPECT_EQ(Module1::message_timer, 10);
  EXPECT_EQ(Module1::sound_use, 0);

  // Without any change OK still writes all six, the flag as "1".
  SetOptions(2, 0, 3, 1);
  OpenDialog();
  g_writes.clear();
  h.Click("Command1");
  EXPECT_EQ(Keys(g_writes), kSaveSettingsKeys);
  EXPECT_EQ(Stored("Message_speed"), u"2");
  EXPECT_EQ(Stored("Sound_use"), u"1");
  EXPECT_EQ(Stored("Chapter_no"), u"<missing>");
}

TEST_F(SettingsDialogTest, OkDuringAPreviewClosesAtOnce) {
  SetOptions(1, 0, 3, 1);
  OpenDialog();
  const backend::Millis t0 = h.Now();
  h.Click("Option1(2)", test_support::UiHarness::Then::Return);
  ASSERT_TRUE(h.RunUntil([&] { return Help().size() == 3; }));
  h.Click("Command1");
  EXPECT_FALSE(settings->is_loaded());
  EXPECT_LT(h.Now() - t0, 17 * 150);
  EXPECT_EQ(Module1::message_speed, 2);
  EXPECT_EQ(Stored("Message_speed"), u"2");
  EXPECT_EQ(settings->preview_busy, 0);
  h.RunFor(5000);
  EXPECT_EQ(Help().size(), 3u); // the preview stopped with the dialog

  // The next opening previews again.
  EXPECT_EQ(OpenDialog(), 2550);
  EXPECT_EQ(Help(), kPreviewSample);
}

class PrologueEndTest : public SettingsDialogTest {
protected:
  player::Form1& StartNewGame() {
    Module1::ResetGameState();
    forms::Window& opener = StartOpener();
    player::Form1& p = h.Make<player::Form1>();
    h.Call([&] { p.ShowModal(&opener); });
    return p;
  }
  // A prologue of one 2-second wait; the dialog opened from the stage 0.5 s in.
  player::Form1& OpenFromTheStageDuringAWait() {
    WriteChapter(0, {u"0 2"});
    WriteChapter(1, {u"8 0,,b"});
    player::Form1& p = StartNewGame();
    h.RunFor(500);
    h.Click("Form1.main");
    return p;
  }
  int DialogWindowsMade() {
    int n = 0;
    for (const auto& w : h.backend().windows()) n += w.spec.client_width == 300 && w.spec.client_height == 300;
    return n;
  }
};

TEST_F(PrologueEndTest, OkWritesTheOptionsThenTheChapterThenTheOptionsAgain) {
  WriteChapter(0, {u"9 0,,a"});
  WriteChapter(1, {u"8 0,,b"});
  Store("Chapter_no", u"4");
  player::Form1& p = StartNewGame();
  ASSERT_TRUE(h.RunUntil([&] { return settings->is_shown(); }));
  // The new game's defaults, not the stored options.
  EXPECT_EQ(SelectedSpeed(), 1);
  g_writes.clear();
  h.Click("Command1");
  std::vector<std::string> expected = kSaveSettingsKeys;
  expected.push_back("Chapter_no");
  expected.insert(expected.end(), kSaveSettingsKeys.begin(), kSaveSettingsKeys.end());
  EXPECT_EQ(Keys(g_writes), expected);
  ASSERT_EQ(g_writes.size(), 13u);
  EXPECT_EQ(g_writes[6].value, u"1");
  ASSERT_TRUE(h.RunUntil([&] { return p.lbl_Next.visible(); }));
  EXPECT_EQ(Module1::chapter_no, 1);
}

TEST_F(PrologueEndTest, TheEndOfThePrologueWaitsForTheDialogOpenedFromTheStage) {
  player::Form1& p = OpenFromTheStageDuringAWait();
  ASSERT_TRUE(settings->is_shown());
  h.Click("Option1(3)");
  h.RunFor(5000); // the wait ends behind the dialog and the prologue with it
  EXPECT_TRUE(settings->is_shown());
  EXPECT_EQ(Stored("Chapter_no"), u"<missing>");
  h.Click("Command1");
  EXPECT_EQ(Stored("Chapter_no"), u"1");
  EXPECT_EQ(Stored("Message_speed"), u"3");
  EXPECT_EQ(DialogWindowsMade(), 1);
  ASSERT_TRUE(h.RunUntil([&] { return p.lbl_Next.visible(); }));
}

// The preview that a stored slow speed types while the dialog loads pumps, so
// the player's wait can end there and the prologue with it: the dialog then
// opens at once with every stored choice, and its OK ends the prologue.
TEST_F(PrologueEndTest, ThePrologueEndingWhileTheDialogLoadsShowsThatDialog) {
  WriteChapter(0, {u"0 1"});
  WriteChapter(1, {u"8 0,,b"});
  player::Form1& p = StartNewGame();
  SetOptions(2, 1, 7, 0); // as an OK from the stage earlier in this game left them
  h.RunFor(500);
  h.Click("Form1.main", test_support::UiHarness::Then::Return);
  ASSERT_TRUE(h.RunUntil([&] { return settings->is_shown(); }, 5000));
  EXPECT_LT(h.Now(), 2550);
  EXPECT_EQ(SelectedSpeed(), 2);
  EXPECT_TRUE(settings->Option2[1].value());
  EXPECT_EQ(settings->lbl_Interval.caption(), u"7");
  EXPECT_TRUE(settings->Option3[1].value());
  EXPECT_EQ(Help(), kPreviewSample);
  EXPECT_EQ(settings->preview_busy, 0);
  EXPECT_EQ(Stored("Chapter_no"), u"<missing>");
  const backend::Millis t0 = h.Now();
  h.Click("Option1(0)"); // a preview of its own runs
  EXPECT_EQ(h.Now() - t0, 850);
  g_writes.clear();
  h.Click("Command1");
  EXPECT_FALSE(settings->is_loaded());
  ASSERT_EQ(g_writes.size(), 13u);
  EXPECT_EQ(g_writes[2], (Write{"Message_speed", u"0"}));
  EXPECT_EQ(g_writes[6], (Write{"Chapter_no", u"1"}));
  EXPECT_EQ(DialogWindowsMade(), 1);
  ASSERT_TRUE(h.RunUntil([&] { return p.lbl_Next.visible(); }));
  EXPECT_EQ(Module1::chapter_no, 1);
}

// Likewise a preview clicked in the open dialog: the prologue's end waits for
// the dialog inside that preview's pump, so the preview cannot go on; it
// shows its whole text, and the speeds preview again.
TEST_F(PrologueEndTest, APreviewThatTheProloguesEndInterruptsEndsAtOnce) {
  player::Form1& p = OpenFromTheStageDuringAWait();
  ASSERT_TRUE(settings->is_shown());
  h.Click("Option1(2)", test_support::UiHarness::Then::Return);
  ASSERT_TRUE(h.RunUntil([&] { return Help().size() == 2; }));
  h.RunFor(2000); // the wait ends at 2.1 s, while 遅い still types
  EXPECT_EQ(Help(), kPreviewSample);
  EXPECT_EQ(settings->preview_busy, 0);
  const backend::Millis t0 = h.Now();
  h.Click("Option1(0)");
  EXPECT_EQ(h.Now() - t0, 850);
  h.Click("Command1");
  EXPECT_EQ(Stored("Chapter_no"), u"1");
  EXPECT_EQ(Stored("Message_speed"), u"0");
  ASSERT_TRUE(h.RunUntil([&] { return p.lbl_Next.visible(); }));
}

} // namespace
} // namespace front_test
