// Playback: stopping and resuming, the stage-click rule, progress recording
// at chapter ends, and the faults of the driver.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/io/limits.h"
#include "platform/io/text_file.h"
#include "tests/player/player_fixture.h"

namespace player_test {
namespace {

using Names = std::vector<std::string>;

// Chapters in these tests carry lines such as "2 next" as probes. The sound double logs the name
// and the clock, so a test can ask whether and when the reading reached that line. A final "8 1"
// message usually holds the player there, so that the chapter does not end under the checks.
class DriverTest : public PlayerFixture {
protected:
  // Gives the time of the first call with this name. A missing name records a failure and returns
  // -1, so the test runs on; wait with RunUntilPlayed first where the sound may still be to come.
  backend::Millis SoundTime(const std::string& name) {
    for (const ProbeSound::Call& c : sound.calls)
      if (c.name == name) return c.at;
    ADD_FAILURE() << "no sound " << name;
    return -1;
  }
  bool Played(const std::string& name) {
    for (const ProbeSound::Call& c : sound.calls)
      if (c.name == name) return true;
    return false;
  }
  // The 60000 ms are on the harness clock and bound the wait, so a probe that is never reached
  // fails the test instead of hanging it.
  bool RunUntilPlayed(const std::string& name) {
    return h.RunUntil([&] { return Played(name); }, 60000, name);
  }
  bool DialogOpen() { return settings_dialog->is_loaded(); }
  bool RunUntilDialog() {
    return h.RunUntil([&] { return DialogOpen(); }, 60000, "the settings dialog");
  }
};

TEST_F(DriverTest, WaitingMessagesResumeOnSpaceEnterAndTheMarkerOnly) {
  Module1::message_speed = 1;
  // Lines with code 8 stop for the reader, while the one with code 9 is shown and passed. The
  // sounds between them reveal how far each key press carried the reading.
  WriteChapter(0, {u"8 1,A,abc", u"2 one", u"9 2,B,xyz", u"8 3,C,q", u"2 two", u"8 1,D,d", u"2 three", u"8 1,E,e"});
  player::Form1& p = StartPlayer();

  // Keys during the typewriter effect are swallowed, not kept for later.
  ASSERT_TRUE(h.RunUntil([&] { return p.huki.visible(); }));
  EXPECT_EQ(h.Now(), 100); // the start timer
  // Pressed while A is still being typed. Were the key kept, it would dismiss A as soon as the
  // marker came, and the caption checked below would no longer be A.
  h.Press(forms::key::Return);
  ASSERT_TRUE(RunUntilWaiting());
  EXPECT_EQ(p.msg0.caption(), u"A");
  EXPECT_TRUE(p.key_preview());
  // Neither 20 s of waiting nor an unrelated key may resume a message in manual mode; the empty
  // sound log proves that "2 one" was not reached.
  h.RunFor(20000);
  h.Press('X');
  EXPECT_TRUE(Waiting());
  EXPECT_TRUE(sound.calls.empty());

  // Enter: a passing message and a waiting one in one run of reading; the
  // second is drawn over the first.
  h.Press(forms::key::Return);
  ASSERT_TRUE(RunUntilWaiting());
  EXPECT_EQ(sound.Names(), (Names{"one"}));
  EXPECT_EQ(p.msg0.caption(), u"C");
  // The box stands where C's line puts it, position 3, and not where the passing message at
  // position 2 left it.
  EXPECT_EQ(p.huki.left(), 410);

  h.Press(forms::key::Space);
  ASSERT_TRUE(RunUntilWaiting());
  EXPECT_EQ(p.msg0.caption(), u"D");

  // Clicking the marker is the third way on, beside Space and Enter.
  h.Click("lbl_Next");
  ASSERT_TRUE(RunUntilWaiting());
  EXPECT_EQ(sound.Names(), (Names{"one", "two", "three"}));
  EXPECT_EQ(p.msg0.caption(), u"E");
}

TEST_F(DriverTest, AdvancingClearsTheMessageWindow) {
  Module1::message_speed = 3;
  // The 5 s wait after the message keeps the player between two lines, so the cleared window can
  // be examined before anything else is drawn.
  WriteChapter(0, {u"8 1,A,■■■", u"0 5"});
  player::Form1& p = StartPlayer();
  ASSERT_TRUE(RunUntilWaiting());
  // Proves first that TextInk sees the three solid squares; without this the check for no ink at
  // the end could pass on a message that was never drawn.
  EXPECT_TRUE(TextInk({0, 0, 48, 18}));
  h.Press(forms::key::Space);
  EXPECT_TRUE(p.tm_Wait.enabled());
  EXPECT_EQ(p.msg0.caption(), u"");
  EXPECT_FALSE(p.huki.visible());
  EXPECT_FALSE(p.lbl_Next.visible());
  EXPECT_FALSE(p.key_preview());
  EXPECT_FALSE(TextInk({0, 0, 569, 81}));
}

TEST_F(DriverTest, ScriptedWaitResumesAfterItsSeconds) {
  WriteChapter(0, {u"2 before", u"0 3", u"2 after", u"0 32", u"2 last", u"8 1,A,x"});
  StartPlayer();
  ASSERT_TRUE(RunUntilPlayed("last"));
  // The probes on either side of a wait take no time themselves, so the difference of their times
  // is the wait alone: "0 3" gives 3000 ms and "0 32" gives 32000.
  EXPECT_EQ(SoundTime("after") - SoundTime("before"), 3000);
  EXPECT_EQ(SoundTime("last") - SoundTime("after"), 32000);
}

TEST_F(DriverTest, AutomaticAdvanceCountsFromTheMomentTheMarkerShows) {
  Module1::message_type = 1;
  Module1::message_timer = 2;
  Module1::message_speed = 1;
  WriteChapter(0, {u"8 1,A,abcd", u"2 next", u"8 1,B,x"});
  StartPlayer();
  ASSERT_TRUE(RunUntilWaiting());
  const backend::Millis shown = h.Now();
  // The start timer takes 100 ms and four characters take 400, so the marker shows at 500 ms. The
  // 2 s count from there and "next" sounds at 2500; counted from the start of the message it would
  // come at 2100.
  EXPECT_EQ(shown, 100 + 4 * 100); // typed at 100 ms a character
  ASSERT_TRUE(RunUntilPlayed("next"));
  EXPECT_EQ(SoundTime("next") - shown, 2000);
}

TEST_F(DriverTest, NameAskedByTheScriptShowsInTheNextMessage) {
  Module1::message_speed = 3;
  WriteChapter(0, {u"C", u"8 1,＠の番,x"});
  // The answer arrives while the "C" line is being run, before the next line is read. The
  // full-width at sign in that line must then be replaced by the new name, so the replacement has
  // to use the name current when the message is shown.
  AnswerHeroNames([](std::int16_t hero, forms::Window&) {
    if (hero == 1) Module1::chara_nm = u"ユウ";
  });
  player::Form1& p = StartPlayer();
  ASSERT_TRUE(RunUntilWaiting());
  EXPECT_EQ(p.msg0.caption(), u"ユウの番");
}

// ---- the stage-click rule ----

TEST_F(DriverTest, StageClickPausesAutomaticAdvanceAndRestartsItWithTheNewInterval) {
  Module1::message_type = 1;
  Module1::message_timer = 2;
  Module1::message_speed = 3;
  WriteChapter(0, {u"8 1,A,x", u"2 next", u"8 1,B,x"});
  player::Form1& p = StartPlayer();
  ASSERT_TRUE(RunUntilWaiting());
  // Uses up 1500 of the 2000 ms. The advance after the dialog must take the whole new interval,
  // not the 500 ms left over.
  h.RunFor(1500);
  h.Click("Form1.main");
  ASSERT_TRUE(DialogOpen());
  EXPECT_FALSE(p.tm_Auto.enabled());
  h.RunFor(10000); // a long look at the dialog: no advance meanwhile
  EXPECT_FALSE(Played("next"));
  // The second value chooses automatic advance and the third its seconds, so 4 here means 4000 ms
  // counted from the closing of the dialog.
  settings_dialog->choice = {3, 1, 4, 1};
  h.Click("Form2.Command1");
  const backend::Millis closed = h.Now();
  ASSERT_TRUE(RunUntilPlayed("next"));
  EXPECT_EQ(SoundTime("next") - closed, 4000);
}

TEST_F(DriverTest, StageClickWithManualChosenLeavesTheTimerOffAndAutomaticChosenStartsIt) {
  Module1::message_speed = 3;
  WriteChapter(0, {u"8 1,A,x", u"2 next", u"8 1,B,x", u"2 never"});
  player::Form1& p = StartPlayer();
  ASSERT_TRUE(RunUntilWaiting());

  // Manual stays manual.
  h.Click("Form1.main");
  // The second value is 0, manual. Closing the dialog must not arm the timer even though the
  // marker is showing, and 5 s without the probe confirm it.
  settings_dialog->choice = {3, 0, 1, 1};
  h.Click("Form2.Command1");
  EXPECT_FALSE(p.tm_Auto.enabled());
  h.RunFor(5000);
  EXPECT_FALSE(Played("next"));

  // Automatic chosen while ▼ shows starts the countdown on closing.
  h.Click("Form1.main");
  settings_dialog->choice = {3, 1, 1, 1};
  h.Click("Form2.Command1");
  const backend::Millis closed = h.Now();
  ASSERT_TRUE(RunUntilPlayed("next"));
  EXPECT_EQ(SoundTime("next") - closed, 1000);
  // The timer itself holds the new second, so later messages use it too.
  EXPECT_EQ(p.tm_Auto.interval(), 1000);
}

TEST_F(DriverTest, DialogOpenedDuringAScriptedWaitDoesNotStopTheWait) {
  Module1::message_speed = 3;
  WriteChapter(0, {u"0 3", u"2 resumed", u"8 1,A,x"});
  player::Form1& p = StartPlayer();
  ASSERT_TRUE(h.RunUntil([&] { return p.tm_Wait.enabled(); }));
  const backend::Millis armed = h.Now();
  h.Click("Form1.main");
  ASSERT_TRUE(DialogOpen());
  ASSERT_TRUE(RunUntilPlayed("resumed"));
  // Measured from the arming of the wait, not from the closing of the dialog: the 3 s run on while
  // it is open.
  EXPECT_EQ(SoundTime("resumed") - armed, 3000);
  ASSERT_TRUE(h.RunUntil([&] { return p.lbl_Next.visible(); }));
  EXPECT_TRUE(DialogOpen()) << "reading went on behind the dialog";
  // The message came up behind the dialog while the mode was still manual, so nothing has started
  // its countdown. Closing the dialog with automatic chosen must do that.
  settings_dialog->choice = {3, 1, 2, 1};
  h.Click("Form2.Command1");
  EXPECT_TRUE(p.tm_Auto.enabled()) << "automatic chosen and ▼ showing";
}

TEST_F(DriverTest, AfterThePrologueDialogAutomaticAdvanceKeepsTheIntervalOfLoading) {
  Module1::message_type = 1;
  Module1::message_timer = 2;
  Module1::message_speed = 3;
  // An empty prologue ends at once, which brings up the settings dialog without any key.
  WriteChapter(0, {});
  WriteChapter(1, {u"8 1,A,x", u"2 next", u"8 1,B,x"});
  StartPlayer();
  ASSERT_TRUE(RunUntilDialog());
  // Chooses 7 s, yet the advance below still takes the 2 s set before the player was loaded. A
  // dialog opened by a stage click differs: its interval applies on closing.
  settings_dialog->choice = {3, 1, 7, 1};
  h.Click("Form2.Command1");
  ASSERT_TRUE(RunUntilWaiting());
  const backend::Millis shown = h.Now();
  ASSERT_TRUE(RunUntilPlayed("next"));
  EXPECT_EQ(SoundTime("next") - shown, 2000);
}

// ---- progress recording ----

class ProgressTest : public DriverTest {
protected:
  // Gives each of the six chapters a probe, ch0 to ch5, and a passing message, so a chapter runs
  // to its end with no key pressed. The base SetUp must come first, as the chapters are written
  // into the folder it prepares. The digit is made by adding n to '0', which holds for one-digit
  // numbers only.
  void SetUp() override {
    DriverTest::SetUp();
    Module1::message_speed = 3;
    for (int n = 0; n <= 5; ++n) {
      const std::u16string probe = u"2 ch" + std::u16string(1, char16_t(u'0' + n));
      WriteChapter(n, {probe, u"9 1,名,本文"});
    }
  }
  // Writes to the settings store directly, as if an earlier session had saved the value; Module1's
  // variables stay as they are until LoadSettings.
  void Store(std::string_view key, std::u16string_view value) {
    io::SaveSetting(Module1::kAppName, Module1::kSection, key, value);
  }
  // The store's file holds the line key=value.
  testing::AssertionResult FileHas(std::string_view key, std::string_view value) {
    // The newline is part of the search, so the whole value must match: looking for 1 does not
    // accept 10.
    const std::string file = StoreFile();
    if (file.find(std::string(key) + "=" + std::string(value) + "\n") != std::string::npos)
      return testing::AssertionSuccess();
    return testing::AssertionFailure() << "no " << key << "=" << value << " in\n" << file;
  }
};

TEST_F(ProgressTest, NewGameRestartsProgressAndPlaysOnToTheEnding) {
  Store(Module1::kKeyChapterNo, u"3");
  player::Form1& p = StartPlayer();
  ASSERT_TRUE(RunUntilDialog());
  EXPECT_EQ(Stored(Module1::kKeyChapterNo), u"3") << "nothing before the dialog closes";
  settings_dialog->choice = {3, 0, 5, 1};
  h.Click("Form2.Command1");
  // Closing the dialog replaces the reached chapter 3 by 1, before chapter 1 has begun to play.
  EXPECT_EQ(Stored(Module1::kKeyChapterNo), u"1");
  EXPECT_EQ(Stored(Module1::kKeyMessageTimer), u"5");
  EXPECT_EQ(Stored(Module1::kKeyCharaNm), u"セラン");

  // One second of empty message window between chapters.
  const backend::Millis closed = h.Now();
  ASSERT_TRUE(h.RunUntil([&] { return p.pic_end.visible(); }));
  EXPECT_EQ(sound.Names(), (Names{"ch0", "ch1", "ch2", "ch3", "ch4", "ch5"}));
  EXPECT_EQ(SoundTime("ch1") - closed, 1000);
  EXPECT_EQ(SoundTime("ch2") - SoundTime("ch1"), 1000);
  // The last chapter leaves 5 in the store and in memory; there is no step to a sixth.
  EXPECT_EQ(Stored(Module1::kKeyChapterNo), u"5");
  EXPECT_EQ(settings_dialog->opened, 1);
  EXPECT_EQ(Module1::chapter_no, 5);
  EXPECT_TRUE(FileHas("Chapter_no", "5"));
}

TEST_F(ProgressTest, StoredTimerOfTenGivesATenSecondAdvance) {
  Store(Module1::kKeyMessageTimer, u"10");
  // The stored value has no effect until it is loaded, and the player takes its interval when it
  // starts, so this must come before StartPlayer.
  Module1::LoadSettings();
  player::Form1& p = StartPlayer();
  EXPECT_EQ(p.tm_Auto.interval(), 10000);
}

TEST_F(ProgressTest, ReplayOfTheReachedChapterGoesOnAndRecords) {
  // The replayed chapter equals the one reached, so its end counts as progress: play goes on to
  // chapter 3 and 3 is recorded. A replay below the reached chapter closes the player instead.
  Store(Module1::kKeyChapterNo, u"2");
  Module1::replay_mode = 1;
  Module1::chapter_no = 2;
  // Replaces the passing message from SetUp by a waiting one; otherwise play would run on through
  // chapters 4 and 5.
  WriteChapter(3, {u"2 ch3", u"8 1,A,x"});
  StartPlayer();
  ASSERT_TRUE(RunUntilWaiting());
  EXPECT_EQ(sound.Names(), (Names{"ch2", "ch3"}));
  EXPECT_TRUE(FileHas("Chapter_no", "3"));
  EXPECT_TRUE(FileHas("Message_speed", "3")) << "names and options saved";
  EXPECT_TRUE(FileHas("Chara_nm2", "ミロウ"));
  EXPECT_EQ(settings_dialog->opened, 0);
}

TEST_F(ProgressTest, ReplayOfAnEarlierChapterClosesAndWritesNothing) {
  Store(Module1::kKeyChapterNo, u"3");
  // The whole file is compared, so a rewrite of names or options would be caught as well as a
  // changed chapter number.
  const std::string before = StoreFile();
  Module1::replay_mode = 1;
  Module1::chapter_no = 1;
  player::Form1& p = StartPlayer();
  ASSERT_TRUE(h.RunUntil([&] { return !p.is_loaded(); }));
  EXPECT_EQ(sound.Names(), (Names{"ch1"}));
  EXPECT_EQ(StoreFile(), before);
  EXPECT_EQ(Module1::chapter_no, 1);
}

TEST_F(ProgressTest, ReplayedPrologueBelowTheReachedChapterShowsNoDialog) {
  // Chapter 0 is below the stored 1, so its end closes the player like that of any earlier replay,
  // without the dialog a new game shows there.
  Store(Module1::kKeyChapterNo, u"1");
  Module1::replay_mode = 1;
  Module1::chapter_no = 0;
  player::Form1& p = StartPlayer();
  ASSERT_TRUE(h.RunUntil([&] { return !p.is_loaded(); }));
  EXPECT_EQ(settings_dialog->opened, 0);
  EXPECT_EQ(Stored(Module1::kKeyChapterNo), u"1");
}

TEST_F(ProgressTest, EpilogueWritesOnlyTheChapterAndShowsTheEndingPanel) {
  Store(Module1::kKeyChapterNo, u"5");
  Module1::replay_mode = 1;
  Module1::chapter_no = 5;
  WriteSolid("back01", 600, 400, RGB(10, 20, 30));
  WriteChapter(5, {u"3 1", u"8 1,A,x"});
  player::Form1& p = StartPlayer();
  ASSERT_TRUE(RunUntilWaiting());
  // Changes a name in memory just before the chapter ends. If the ending saved the names, a
  // Chara_nm key would turn up in the file, which is checked below.
  Module1::chara_nm = u"変えた名前";
  h.Press(forms::key::Space);
  ASSERT_TRUE(p.pic_end.visible());
  EXPECT_TRUE(p.Label3.is_shown());
  EXPECT_EQ(p.Label3.caption(), u"Fin.");
  EXPECT_EQ(p.Label1.caption(), u"Thank you for your playing.");
  // Both lines fit their boxes whole, and the boxes fit the panel.
  for (forms::Label* l : {&p.Label3, &p.Label1}) {
    // Measures each caption in its label's own font. DT_CALCRECT draws nothing and only sets the
    // rectangle to the size of the text, so r.right is the width needed.
    gdi::HDC dc = gdi::CreateCompatibleDC(nullptr);
    gdi::HFONT font = gdi::CreateFont(l->font());
    gdi::HGDIOBJ old = gdi::SelectObject(dc, font);
    gdi::RECT r{0, 0, 1000, 100};
    gdi::DrawTextW(dc, l->caption(), &r, gdi::DT_CALCRECT | gdi::DT_SINGLELINE);
    // A font must not be deleted while it is selected into a device context, so the old one goes
    // back first.
    gdi::SelectObject(dc, old);
    gdi::DeleteObject(font);
    gdi::DeleteDC(dc);
    EXPECT_GE(l->width(), r.right) << io::Utf16ToUtf8(l->caption());
    EXPECT_GE(l->left(), 0);
    EXPECT_LE(l->left() + l->width(), p.pic_end.width());
  }
  EXPECT_TRUE(FileHas("Chapter_no", "5"));
  EXPECT_EQ(StoreFile().find("Chara_nm"), std::string::npos) << "names are not written";
  EXPECT_EQ(p.msg0.caption(), u"");
  EXPECT_EQ(StagePixel(300, 200), RGB(10, 20, 30)) << "the stage keeps its last picture";

  // Keys and ▼ do nothing; only the stage still opens the dialog.
  for (forms::Timer* t : {&p.tm_Start, &p.tm_Next, &p.tm_Wait, &p.tm_Auto}) EXPECT_FALSE(t->enabled());
  h.Press(forms::key::Space);
  h.Press(forms::key::Return);
  h.RunFor(10000);
  EXPECT_TRUE(p.is_loaded());
  EXPECT_TRUE(p.pic_end.visible());
  h.Click("Form1.main");
  EXPECT_TRUE(DialogOpen());
  // Closing the dialog must not start anything either: the player stays at its ending until it is
  // closed.
  h.Click("Form2.Command1");
  h.Close(p);
  EXPECT_FALSE(p.is_loaded());
}

// ---- faults ----

// A chapter that cannot be read: a message box names the file, the player
// closes, nothing is recorded.
void ExpectChapterRefused(test_support::UiHarness& h, player::Form1& p) {
  // An ASSERT in a helper leaves only the helper, not the test that called it. The message box
  // must be answered before the player is checked, since the player closes after it.
  ASSERT_TRUE(h.RunUntil([&] { return h.MsgBox() != nullptr; }));
  EXPECT_NE(h.MsgBox()->text().find(u"s02"), std::u16string::npos);
  h.AnswerMsgBox();
  EXPECT_FALSE(p.is_loaded());
  // No settings file exists at all, so neither progress nor options were saved on the way out.
  EXPECT_FALSE(fs::exists(io::SettingsFilePath(Module1::kAppName)));
}

TEST_F(DriverTest, MissingChapterFileIsNamedAndClosesThePlayer) {
  Module1::chapter_no = 2;
  ExpectChapterRefused(h, StartPlayer());
}

TEST_F(DriverTest, ChapterThatIsAFolderIsNamedAndClosesThePlayer) {
  fs::create_directories(app_ + "/dat/s02");
  Module1::chapter_no = 2;
  ExpectChapterRefused(h, StartPlayer());
}

// Whatever stands in a chapter's place, the program never waits on it and
// never reads more than a chapter may hold; the reason is on stderr.
void ExpectChapterRefusedWithReason(test_support::UiHarness& h, player::Form1& p, const std::string& reason) {
  // StartPlayer has already run, as the argument p, but the chapter is opened only once the
  // harness runs on, so capturing from here still catches the reason.
  testing::internal::CaptureStderr();
  ExpectChapterRefused(h, p);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("s02: the chapter file cannot be opened; the player closes: " + reason), std::string::npos) << err;
}

TEST_F(DriverTest, ChapterThatIsAFifoIsRefusedWithoutBlocking) {
  // Opening a FIFO for reading normally blocks until a writer comes, and none does here; the
  // player must find out what the file is without such an open.
  ASSERT_EQ(mkfifo((app_ + "/dat/s02").c_str(), 0600), 0);
  Module1::chapter_no = 2;
  ExpectChapterRefusedWithReason(h, StartPlayer(), "not a regular file");
}

TEST_F(DriverTest, ChapterThatIsADeviceIsRefusedWithoutReadingIt) {
  // The link leads to a device that gives zeros without end, so neither the name nor a read to the
  // end would reveal the trouble.
  fs::create_symlink("/dev/zero", app_ + "/dat/s02");
  Module1::chapter_no = 2;
  ExpectChapterRefusedWithReason(h, StartPlayer(), "not a regular file");
}

TEST_F(DriverTest, ChapterLargerThanTheLimitIsRefused) {
  std::ofstream(app_ + "/dat/s02").close();
  // Makes the file one byte too long, the smallest size to be refused. Resizing needs an existing
  // file, hence the empty one created first, and it saves writing the content out.
  fs::resize_file(app_ + "/dat/s02", io::limits::kChapterFileBytes + 1);
  Module1::chapter_no = 2;
  ExpectChapterRefusedWithReason(h, StartPlayer(), "larger than");
}

TEST_F(DriverTest, ReopenedPlayerStartsAfresh) {
  Module1::message_speed = 3;
  WriteSolid("back01", 600, 400, RGB(10, 20, 30));
  WriteChapter(0, {u"3 1", u"D", u"8 1,A,x"});
  player::Form1& p = StartPlayer();
  ASSERT_TRUE(RunUntilWaiting());
  h.Close(p);
  // The same window object is shown again, so the picture, the labels and the message left by the
  // first run must be cleared on loading. The checks come before the start timer fires, while
  // nothing of the new run can hide a remnant.
  h.Call([&] { p.ShowModal(opener_); });
  EXPECT_TRUE(p.tm_Start.enabled());
  EXPECT_EQ(StagePixel(300, 200), kBlack);
  EXPECT_TRUE(p.back.picture().empty());
  EXPECT_FALSE(p.lbl_Chapter.visible());
  EXPECT_FALSE(p.huki.visible());
  EXPECT_FALSE(p.lbl_Next.visible());
  EXPECT_EQ(p.msg0.caption(), u"");
  ASSERT_TRUE(RunUntilWaiting()) << "and plays the chapter again";
}

TEST_F(DriverTest, MalformedLinesAreReportedWithTheirLineAndTheStoryGoesOn) {
  Module1::message_speed = 3;
  WriteSolid("ed01", 200, 400, kKey);
  WriteChapter(0, {u"0", u"3 abc", u"5 99999", u"9 x", u"B 1,x,500", u"0 -3", u"2 after", u"8 x,名,本文", u"3 a\x1B\vb",
                   u"2 end", u"8 1,A,x"});
  player::Form1& p = StartPlayer();
  testing::internal::CaptureStderr();
  ASSERT_TRUE(RunUntilWaiting());
  EXPECT_EQ(p.msg0.caption(), u"名") << "a bad position still shows the message";
  EXPECT_FALSE(p.huki.visible());
  // A message with a bad position waits and resumes like any other, and it takes this key to reach
  // the faulty line after it.
  h.Press(forms::key::Space);
  ASSERT_TRUE(RunUntilWaiting());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(sound.Names(), (Names{"after", "end"}));
  // The start timer gives 100 ms and the held wait 1000, so the five faulty lines before it added
  // no time.
  EXPECT_EQ(SoundTime("after"), 100 + 1000) << "a wait of -3 s held to 1 s";
  const std::string chapter = io::ResolveAppPath("\\dat\\s00").value();
  EXPECT_NE(err.find("\"a\\x1B\\x0Bb\""), std::string::npos) << "control characters escaped: " << err;
  for (int line : {1, 2, 3, 4, 5, 6, 8, 9}) {
    const std::string where = chapter + ":" + std::to_string(line) + ": ";
    const std::size_t at = err.find(where);
    EXPECT_NE(at, std::string::npos) << where << " in\n" << err;
    EXPECT_EQ(err.find(where, at + 1), std::string::npos) << "one line each: " << where;
  }
  // The faulty B line names a picture that exists, yet it must not leave a sprite counted.
  EXPECT_EQ(Module1::sprite_last, 0);
}

// Garbage after every command code, in bytes that are often no valid code
// page 932: the chapter still plays to its end.
TEST_F(DriverTest, ChapterOfGarbageLinesPlaysToItsEnd) {
  // Automatic advance after 1 s carries the reading past each waiting message the garbage happens
  // to form, with no key pressed.
  Module1::message_speed = 3;
  Module1::message_type = 1;
  Module1::message_timer = 1;
  std::string bytes;
  std::uint32_t seed = 12345;
  // A small generator with a fixed seed, so each run tests the same bytes and a failure can be
  // repeated. The unsigned product wraps by definition; the higher bits are used because the low
  // ones of such a generator repeat quickly.
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  const std::string codes = "0123456789ABCDEF";
  for (int line = 0; line < 400; ++line) {
    bytes += codes[next() % codes.size()];
    const int length = int(next() % 12);
    for (int i = 0; i < length; ++i) {
      const std::uint32_t r = next();
      // About a third of the bytes are 0x80 to 0xFF. The others come from the literal's 19
      // characters and its closing zero at index 19, so zero bytes are mixed in too.
      bytes += r % 3 == 0 ? char(0x80 + r % 0x80) : "0123456789-+., x\\/:"[r % 20];
    }
    // Every seventh line, counting from the first, ends in a lone CR, so both kinds of line end
    // are met.
    bytes += line % 7 == 0 ? "\r" : "\r\n";
  }
  WriteBytes("dat/s00", bytes);
  testing::internal::CaptureStderr();
  StartPlayer();
  // The settings dialog opening marks the end of chapter 0. The limit allows 33 s for each of the
  // 400 lines, 13,200,000 ms on the harness clock.
  const bool ended = h.RunUntil([&] { return DialogOpen(); }, 400 * 33 * 1000, "the end of the chapter");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(ended) << err.substr(0, 2000);
}

TEST_F(DriverTest, PrologueEndingBehindAnOpenDialogUsesThatDialog) {
  Module1::message_speed = 3;
  WriteChapter(0, {u"0 2"});
  WriteChapter(1, {u"2 ch1", u"8 1,A,x"});
  player::Form1& p = StartPlayer();
  ASSERT_TRUE(h.RunUntil([&] { return p.tm_Wait.enabled(); }));
  h.Click("Form1.main");
  ASSERT_TRUE(DialogOpen());
  h.RunFor(5000); // the wait ends and the prologue with it, behind the dialog
  // The prologue is over, but progress is recorded only when the dialog closes, and chapter 1
  // holds back until then.
  EXPECT_EQ(Stored(Module1::kKeyChapterNo), u"<missing>");
  EXPECT_FALSE(Played("ch1"));
  h.Click("Form2.Command1");
  const backend::Millis closed = h.Now();
  EXPECT_FALSE(DialogOpen());
  EXPECT_EQ(settings_dialog->opened, 1) << "no second dialog";
  EXPECT_EQ(Stored(Module1::kKeyChapterNo), u"1");
  ASSERT_TRUE(RunUntilWaiting());
  // The usual second between chapters counts from the closing, not from the end of the prologue 3
  // s or so earlier.
  EXPECT_EQ(SoundTime("ch1") - closed, 1000);
}

// Closing the window while a line runs ends the run at once: nothing more is
// read and the closed window is not drawn again.
TEST_F(DriverTest, ClosingDuringTheTypewriterEndsTheRun) {
  Module1::message_speed = 2;
  WriteChapter(0, {u"8 1,A,abcdefghij", u"2 after"});
  player::Form1& p = StartPlayer();
  // At 150 ms a character, 450 ms after the start timer is about three characters into ten. Typing
  // them all would last until 1600 ms, the bound used below.
  ASSERT_TRUE(h.RunUntil([&] { return h.Now() >= 100 + 450; }));
  h.Close(p);
  EXPECT_FALSE(p.is_loaded());
  EXPECT_LT(h.Now(), 100 + 10 * 150) << "the remaining characters were not timed";
  // The backend's total of time slept must stand still for the next 10 s; a typewriter loop still
  // running behind the closed window would add to it.
  const backend::Millis slept = h.backend().slept();
  h.RunFor(10000);
  EXPECT_EQ(h.backend().slept(), slept) << "the remaining characters were not timed";
  EXPECT_TRUE(sound.calls.empty());
  // The chapter file must be released as well, or its channel would still be taken when the player
  // is opened again.
  EXPECT_FALSE(io::Channels().IsOpen(player::kChapterChannel));
}

TEST_F(DriverTest, ClosingDuringAStagePumpEndsTheRun) {
  WritePicture("ed01", 200, 400, [](int, int) { return RGB(1, 2, 3); });
  WriteChapter(0, {u"B 1", u"5 1", u"6 1", u"7 1", u"2 after"});
  player::Form1& p = StartPlayer();
  // Stops as soon as the picture is on the stage, with the other stage lines still to run; the
  // probe after them must not be reached.
  ASSERT_TRUE(h.RunUntil([&] { return p.is_loaded() && StagePixel(10, 10) == RGB(1, 2, 3); }));
  h.Close(p);
  h.RunFor(1000);
  EXPECT_FALSE(p.is_loaded());
  EXPECT_TRUE(sound.calls.empty());
}

TEST_F(DriverTest, ClosingDuringASoundEndsTheRunAtTheNextPump) {
  WriteChapter(0, {u"1 long.wav", u"A", u"2 after"});
  sound.lengths["long.wav"] = 5000;
  // Closes the window from inside the play call. The close is only queued there, so the sound
  // still returns to a loaded player and the run ends when events are next handled, before "2
  // after".
  sound.after_play = [this](const std::string& name) {
    if (name == "long.wav") h.backend().InjectClose(player_->native_id());
  };
  player::Form1& p = StartPlayer();
  h.RunFor(10000);
  EXPECT_FALSE(p.is_loaded());
  EXPECT_EQ(sound.Names(), (Names{"long.wav"}));
}

TEST_F(DriverTest, ClosingFromTheNameDialogEndsTheRun) {
  WriteChapter(0, {u"C", u"2 after"});
  // The window passed in is the owner, the player itself. The name request therefore returns into
  // a player already closed, which must not read the next line.
  AnswerHeroNames([](std::int16_t, forms::Window& w) { w.Unload(); });
  player::Form1& p = StartPlayer();
  h.RunFor(1000);
  EXPECT_FALSE(p.is_loaded());
  EXPECT_TRUE(sound.calls.empty());
}

} // namespace
} // namespace player_test
