// The stage, checked on the pixels of main's backing image (600 x 396 seen).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/media/picture.h"
#include "script/syntax.h"
#include "tests/player/player_fixture.h"

namespace player_test {
namespace {

constexpr COLORREF kRed = RGB(200, 0, 0);       // back01
constexpr COLORREF kBlue = RGB(0, 0, 200);      // back02, 300 x 200
constexpr COLORREF kGreen = RGB(0, 200, 0);     // sibent01, left half key colour
constexpr COLORREF kCyan = RGB(0, 200, 200);    // sibent03, 300 x 200
constexpr COLORREF kMagenta = RGB(200, 0, 200); // sibent04
constexpr COLORREF kYellow = RGB(250, 250, 0);  // ed01: opaque in columns 0-49
constexpr COLORREF kOrange = RGB(250, 120, 0);  // ed02: opaque in columns 100-149
constexpr COLORREF kTeal = RGB(0, 120, 120);    // ed03: opaque in columns 0-49

class StageTest : public PlayerFixture {
protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    WriteSolid("back01", 600, 400, kRed);
    WriteSolid("back02", 300, 200, kBlue);
    WritePicture("sibent01", 600, 400, [](int x, int) { return x < 300 ? kKey : kGreen; });
    WriteSolid("sibent03", 300, 200, kCyan);
    WriteSolid("sibent04", 600, 400, kMagenta);
    WritePicture("ed01", 200, 400, [](int x, int) { return x < 50 ? kYellow : kKey; });
    WritePicture("ed02", 200, 400, [](int x, int) { return x >= 100 && x < 150 ? kOrange : kKey; });
    WritePicture("ed03", 200, 400, [](int x, int) { return x < 50 ? kTeal : kKey; });
  }
  player::Form1& Loaded() {
    player::Form1& p = StartPlayer();
    OnProgram([&] { p.tm_Start.set_enabled(false); });
    return p;
  }
  void Do(std::function<void(player::Form1&)> op) {
    OnProgram([&] { op(*player_); });
  }

  // Every seen pixel of main in r is `colour`; names the first that is not.
  testing::AssertionResult Region(forms::Rect r, COLORREF colour) {
    r = forms::Intersect(r, {0, 0, 600, 396});
    for (int y = r.y; y < r.y + r.height; ++y)
      for (int x = r.x; x < r.x + r.width; ++x)
        if (StagePixel(x, y) != colour)
          return testing::AssertionFailure()
                 << "pixel " << x << "," << y << " is 0x" << std::hex << StagePixel(x, y) << ", not 0x" << colour;
    return testing::AssertionSuccess();
  }
  static forms::Rect Strip(int slot) { return {(slot - 5) * 200, 0, 200, 400}; }
  // A strip holding sprite ed01 (opaque columns 0-49) over `ground`.
  testing::AssertionResult SpriteOne(int slot, COLORREF ground, bool mirrored = false) {
    const int x = (slot - 5) * 200;
    const forms::Rect block = mirrored ? forms::Rect{x + 150, 0, 50, 400} : forms::Rect{x, 0, 50, 400};
    const forms::Rect rest = mirrored ? forms::Rect{x, 0, 150, 400} : forms::Rect{x + 50, 0, 150, 400};
    if (auto r = Region(block, kYellow); !r) return r;
    return Region(rest, ground);
  }
  // Something done to the stage between two steps a test compares; `dialog`
  // opens the settings dialog over the stage and closes it instead.
  struct Between {
    const char* what;
    std::function<void(player::Form1&)> op;
    bool dialog = false;
  };
  void OpenAndCloseSettings() {
    h.Click("Form1.main");
    ASSERT_TRUE(settings_dialog->is_loaded());
    h.Click("Form2.Command1");
    ASSERT_FALSE(settings_dialog->is_loaded());
  }
  // The seen rows of a stage-sized box, as its own context reads them.
  static std::vector<COLORREF> Rows(forms::PictureBox& box) {
    std::vector<COLORREF> all;
    for (int y = 0; y < 396; ++y)
      for (int x = 0; x < 600; ++x) all.push_back(gdi::GetPixel(box.hDC(), x, y));
    return all;
  }
  std::vector<COLORREF> Image() {
    std::vector<COLORREF> all;
    for (int y = 0; y < 396; ++y)
      for (int x = 0; x < 600; ++x) all.push_back(StagePixel(x, y));
    return all;
  }
};

TEST_F(StageTest, AtLoadingTheStageIsBlackAndTheLayersEmpty) {
  player::Form1& p = Loaded();
  EXPECT_TRUE(Region({0, 0, 600, 396}, kBlack));
  EXPECT_EQ(p.main.scale_width(), 600);
  EXPECT_EQ(p.main.scale_height(), 396);
  EXPECT_TRUE(p.view.picture().empty());
  EXPECT_EQ(gdi::GetPixel(p.view.hDC(), 5, 5), kWhite);
  EXPECT_EQ(gdi::GetPixel(p.chara[22].hDC(), 5, 5), kWhite);
  EXPECT_EQ(gdi::GetPixel(p.back.hDC(), 5, 5), kBlack);
  EXPECT_FALSE(p.lbl_Chapter.visible());
}

TEST_F(StageTest, BackgroundsReplaceEverythingAndBlackOrWhiteNeedNoFile) {
  Loaded();
  Do([](auto& p) {
    p.PreloadSprites(u"1");
    p.ShowBackground(1);
    p.PlaceCharacter(5, 1);
    p.ShowBackground(0);
  });
  EXPECT_TRUE(Region({0, 0, 600, 396}, kWhite));
  Do([](auto& p) { p.ShowBackground(-1); });
  EXPECT_TRUE(Region({0, 0, 600, 396}, kBlack));
  Do([](auto& p) {
    p.ShowEventPicture(4);
    p.PlaceCharacter(6, 1);
    p.ShowBackground(1);
  });
  EXPECT_TRUE(Region({0, 0, 600, 396}, kRed)) << "the new background alone";
  // A smaller background leaves the rest of back black.
  Do([](auto& p) { p.ShowBackground(2); });
  EXPECT_TRUE(Region({0, 0, 300, 200}, kBlue));
  EXPECT_TRUE(Region({300, 0, 300, 396}, kBlack));
  EXPECT_TRUE(Region({0, 200, 300, 196}, kBlack));
}

// The same background shown again is drawn from the decoded picture already
// in back, and main is not painted again while the window still holds it;
// whatever was put on main or over it in between must still be replaced, on
// main and on the screen.
TEST_F(StageTest, TheSameBackgroundAgainReplacesWhatCameBetween) {
  player::Form1& p = Loaded();
  Do([](auto& p) { p.PreloadSprites(u"1"); });
  const Between cases[] = {
      {"nothing", [](auto&) {}},
      {"a sprite", [](auto& p) { p.PlaceCharacter(6, 1); }},
      {"a plain event picture", [](auto& p) { p.ShowEventPicture(4); }},
      {"an overlaid event picture", [](auto& p) { p.ShowEventPicture(-1); }},
      {"black", [](auto& p) { p.ShowBackground(-1); }},
      {"white", [](auto& p) { p.ShowBackground(0); }},
      {"a blanked stage", [](auto& p) { p.BlankStage(); }},
      {"the event picture 0 and a sprite",
       [](auto& p) {
         p.ShowEventPicture(0);
         p.PlaceCharacter(5, 1);
       }},
      {"the chapter title shown and hidden",
       [](auto& p) {
         p.ShowChapterTitle();
         p.HideChapterTitle();
       }},
      {"the balloon marker painted and hidden",
       [](auto& p) {
         std::vector<std::uint32_t> bits(32 * 32, 0x00FF00);
         p.huki.set_picture(media::Picture::FromBitmap(gdi::CreateBitmap(32, 32, 1, 32, bits.data()), 32, 32));
         p.huki.set_visible(true);
         p.RefreshNow(p.huki.RectInWindow());
         p.huki.set_visible(false);
       }},
      {"the whole window repainted", [](auto& p) { p.RefreshNow(); }},
      {"the settings dialog", [](auto&) {}, true},
  };
  for (const auto& c : cases) {
    Do([&](auto& p) {
      p.ShowBackground(1);
      c.op(p);
    });
    if (c.dialog) OpenAndCloseSettings();
    if (HasFatalFailure()) return;
    Do([](auto& p) { p.ShowBackground(1); });
    EXPECT_TRUE(Region({0, 0, 600, 396}, kRed)) << "after " << c.what;
    EXPECT_EQ(ScreenDiffers(p.main), std::nullopt) << "after " << c.what;
  }
  // A file changed since it was first shown is read again.
  WriteSolid("back01", 600, 400, kBlue);
  Do([](auto& p) { p.ShowBackground(1); });
  EXPECT_TRUE(Region({0, 0, 600, 396}, kBlue));
  EXPECT_EQ(ScreenDiffers(p.main), std::nullopt);
}

TEST_F(StageTest, EventPicturesPlainOverlaidAndZero) {
  player::Form1& p = Loaded();
  Do([](auto& p) {
    p.PreloadSprites(u"1");
    p.ShowBackground(1);
    p.PlaceCharacter(7, 1);
    p.ShowEventPicture(-1);
  });
  EXPECT_EQ(p.overlay_mode(), 1);
  EXPECT_TRUE(Region({0, 0, 300, 396}, kRed)) << "key colour shows the background";
  EXPECT_TRUE(Region({300, 0, 300, 396}, kGreen)) << "and the sprite is gone";

  // Plain and smaller: at its own size, white where it does not reach.
  Do([](auto& p) { p.ShowEventPicture(3); });
  EXPECT_EQ(p.overlay_mode(), 0);
  EXPECT_TRUE(Region({0, 0, 300, 200}, kCyan));
  EXPECT_TRUE(Region({300, 0, 300, 396}, kWhite));
  EXPECT_TRUE(Region({0, 200, 300, 196}, kWhite));

  // Overlaid, the same picture is stretched over the whole stage.
  Do([](auto& p) { p.ShowEventPicture(-3); });
  EXPECT_TRUE(Region({0, 0, 600, 396}, kCyan));

  Do([](auto& p) {
    p.PlaceCharacter(5, 1);
    p.ShowEventPicture(0);
  });
  EXPECT_TRUE(Region({0, 0, 600, 396}, kRed)) << "the background alone";
}

TEST_F(StageTest, SpritesReplaceTheirStripAndKeepTheOthers) {
  Loaded();
  // After a black-out, a placed strip shows the background still held by back.
  Do([](auto& p) {
    p.PreloadSprites(u"1,2");
    p.ShowBackground(1);
    p.ShowBackground(-1);
    p.PlaceCharacter(5, 1);
  });
  EXPECT_TRUE(SpriteOne(5, kRed));
  EXPECT_TRUE(Region({200, 0, 400, 396}, kBlack));

  // Over a plain event picture only the centre strip changes.
  Do([](auto& p) {
    p.ShowEventPicture(4);
    p.PlaceCharacter(6, 1);
  });
  EXPECT_TRUE(Region(Strip(5), kMagenta));
  EXPECT_TRUE(SpriteOne(6, kRed));
  EXPECT_TRUE(Region(Strip(7), kMagenta));

  // Mirrored on the right; the sprites of the other strips carry over.
  Do([](auto& p) { p.PlaceCharacter(7, -1); });
  EXPECT_TRUE(SpriteOne(7, kRed, true));
  EXPECT_TRUE(SpriteOne(6, kRed));
  EXPECT_TRUE(Region(Strip(5), kMagenta));

  // Two sprites in one strip: only the second stays; 0 clears the strip.
  Do([](auto& p) { p.PlaceCharacter(6, 2); });
  EXPECT_TRUE(Region({200, 0, 100, 396}, kRed));
  EXPECT_TRUE(Region({300, 0, 50, 396}, kOrange));
  EXPECT_TRUE(Region({350, 0, 50, 396}, kRed));
  Do([](auto& p) { p.PlaceCharacter(7, 0); });
  EXPECT_TRUE(Region(Strip(7), kRed));
  EXPECT_TRUE(Region(Strip(5), kMagenta));
}

TEST_F(StageTest, TheReaderSeesTheCompositeAfterEachPlacement) {
  player::Form1& p = Loaded();
  Do([](auto& p) {
    p.PreloadSprites(u"1");
    p.ShowBackground(1);
    p.ShowBackground(-1); // shown only when main is next painted
    p.PlaceCharacter(5, 1);
    p.PlaceCharacter(7, -1);
    p.PlaceCharacter(6, 1);
  });
  EXPECT_EQ(ScreenDiffers(p.main), std::nullopt);
}

// Placing a sprite leaves work holding main; the next placement takes the
// other strips from main again only when something came between. Whatever
// came between, the new placement keeps the other strips as main showed them
// and leaves work equal to main, as two whole copies would.
TEST_F(StageTest, APlacementKeepsWhatCameBetweenAndLeavesWorkEqualToMain) {
  player::Form1& p = Loaded();
  const Between cases[] = {
      {"nothing", [](auto&) {}},
      {"another background", [](auto& p) { p.ShowBackground(2); }},
      {"the same background", [](auto& p) { p.ShowBackground(1); }},
      {"black", [](auto& p) { p.ShowBackground(-1); }},
      {"white", [](auto& p) { p.ShowBackground(0); }},
      {"a plain event picture", [](auto& p) { p.ShowEventPicture(4); }},
      {"an overlaid event picture", [](auto& p) { p.ShowEventPicture(-1); }},
      {"the event picture 0", [](auto& p) { p.ShowEventPicture(0); }},
      {"a blanked stage", [](auto& p) { p.BlankStage(); }},
      {"the sprite removed", [](auto& p) { p.PlaceCharacter(5, 0); }},
      {"a mirrored sprite in the centre", [](auto& p) { p.PlaceCharacter(6, -1); }},
      {"the chapter title", [](auto& p) { p.ShowChapterTitle(); }},
      {"the settings dialog", [](auto&) {}, true},
  };
  for (const auto& c : cases) {
    Do([&](auto& p) {
      p.HideChapterTitle();
      p.PreloadSprites(u"1,2");
      p.ShowBackground(1);
      p.PlaceCharacter(5, 1);
      c.op(p);
    });
    if (c.dialog) OpenAndCloseSettings();
    if (HasFatalFailure()) return;
    const std::vector<COLORREF> before = Rows(p.main);
    Do([](auto& p) { p.PlaceCharacter(7, 2); });
    const std::vector<COLORREF> after = Rows(p.main);
    bool kept = true, placed = true;
    for (int y = 0; y < 396; ++y)
      for (int x = 0; x < 600; ++x) {
        const std::size_t i = std::size_t(y) * 600 + std::size_t(x);
        if (x < 400) kept = kept && after[i] == before[i];
        else placed = placed && after[i] == (x >= 500 && x < 550 ? kOrange : gdi::GetPixel(p.back.hDC(), x, y));
      }
    EXPECT_TRUE(kept) << "after " << c.what;
    EXPECT_TRUE(placed) << "after " << c.what;
    EXPECT_TRUE(Rows(p.work) == after) << "after " << c.what;
    // The title is drawn over what main holds.
    if (!p.lbl_Chapter.visible()) {
      EXPECT_EQ(ScreenDiffers(p.main), std::nullopt) << "after " << c.what;
    }
  }
}

TEST_F(StageTest, PreloadTitleAndHideLeaveTheStageAsItIs) {
  player::Form1& p = Loaded();
  Do([](auto& p) {
    p.ShowBackground(1);
    p.PreloadSprites(u"1");
    p.PlaceCharacter(6, 1);
  });
  const std::vector<COLORREF> before = Image();
  Do([](auto& p) {
    p.PreloadSprites(u"2,3");
    p.ShowChapterTitle();
  });
  EXPECT_TRUE(p.lbl_Chapter.visible());
  Do([](auto& p) { p.HideChapterTitle(); });
  EXPECT_FALSE(p.lbl_Chapter.visible());
  EXPECT_TRUE(Image() == before);
}

TEST_F(StageTest, ChapterTitleNamesTheChapterOrTheEpilogue) {
  player::Form1& p = Loaded();
  const std::pair<std::int16_t, std::u16string_view> cases[] = {
      {0, u"Chapter 0"}, {1, u"Chapter 1"}, {4, u"Chapter 4"}, {5, u"Epilogue"}};
  for (const auto& [chapter, title] : cases) {
    Module1::chapter_no = chapter;
    Do([](auto& p) { p.ShowChapterTitle(); });
    EXPECT_EQ(p.lbl_Chapter.caption(), title);
  }
}

TEST_F(StageTest, PreloadListsDropSignsAndNameTheirFilesByRange) {
  WriteSolid("ed12", 200, 400, RGB(1, 1, 1));
  WriteSolid("oa05", 200, 400, RGB(2, 2, 2));
  WriteSolid("sr50", 200, 400, RGB(3, 3, 3));
  WriteSolid("ed00", 200, 400, RGB(4, 4, 4));
  player::Form1& p = Loaded();
  Do([](auto& p) { p.PreloadSprites(u"12,-45, 150"); });
  EXPECT_EQ(Module1::sprite_last, 2);
  EXPECT_EQ(Module1::sprite_ids[0], 12);
  EXPECT_EQ(Module1::sprite_ids[1], 45);
  EXPECT_EQ(Module1::sprite_ids[2], 150);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(gdi::GetPixel(p.chara[k].hDC(), 100, 100), RGB(k + 1, k + 1, k + 1));

  Do([](auto& p) { p.PreloadSprites(u""); });
  EXPECT_EQ(Module1::sprite_last, -1);
  EXPECT_EQ(Module1::FindSpriteSlot(12), 0);

  // Sprite 0 loads (ed00) but placing 0 removes.
  Do([](auto& p) {
    p.PreloadSprites(u"0");
    p.ShowBackground(1);
    p.PlaceCharacter(5, 0);
  });
  EXPECT_EQ(gdi::GetPixel(p.chara[0].hDC(), 100, 100), RGB(4, 4, 4));
  EXPECT_TRUE(Region(Strip(5), kRed));
}

TEST_F(StageTest, LongListsKeepTwentyOneSpritesAndBadFieldsAreLeftOut) {
  Loaded();
  std::u16string list;
  for (int i = 1; i <= 23; ++i) list += (i > 1 ? u"," : u"") + io::Utf8ToUtf16(std::to_string(i));
  testing::internal::CaptureStderr();
  Do([&](auto& p) { p.PreloadSprites(list); });
  EXPECT_EQ(Module1::sprite_last, 20);
  EXPECT_EQ(Module1::sprite_ids[20], 21);
  Do([](auto& p) { p.PreloadSprites(u"7,x,400,-32768,,8"); });
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(Module1::sprite_last, 1);
  EXPECT_EQ(Module1::sprite_ids[0], 7);
  EXPECT_EQ(Module1::sprite_ids[1], 8);
  EXPECT_NE(err.find("more than 21"), std::string::npos) << err;
  EXPECT_NE(err.find("\"x\""), std::string::npos) << err;
  EXPECT_NE(err.find("sprite 400"), std::string::npos) << err;
}

// A sprite the current list does not hold is loaded on demand into the spare
// holder, not drawn from what a longer, earlier list left there.
TEST_F(StageTest, SpriteMissingFromTheListIsLoadedOnDemandAndReported) {
  Module1::message_speed = 3;
  WriteChapter(0, {u"B 1,2,3", u"B 1", u"3 1", u"5 3", u"6 3", u"8 1,A,x"});
  StartPlayer();
  testing::internal::CaptureStderr();
  ASSERT_TRUE(RunUntilWaiting());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(Region({0, 0, 50, 396}, kTeal));
  EXPECT_TRUE(Region({50, 0, 150, 396}, kRed));
  EXPECT_TRUE(Region({200, 0, 50, 396}, kTeal));
  EXPECT_TRUE(Region({300, 0, 50, 396}, kRed)) << "not ed02, which the spare holder held";
  const std::string chapter = io::ResolveAppPath("\\dat\\s00").value();
  EXPECT_NE(err.find(chapter + ":4: sprite 3 is not in the preload list"), std::string::npos) << err;
  EXPECT_NE(err.find(chapter + ":5: sprite 3"), std::string::npos) << err;
}

// A picture that cannot be shown is reported once, in one line that names
// the script line and the reason; the stage goes on as for a missing file
// and nothing waits on a FIFO or reads a device.
TEST_F(StageTest, APictureThatCannotBeShownGivesOneLineWithTheScriptLineAndTheReason) {
  Module1::message_speed = 3;
  ASSERT_EQ(mkfifo((app_ + "/img/sibent08").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", app_ + "/img/sibent09");
  WriteChapter(0, {u"3 7", u"4 8", u"4 9", u"3 1", u"8 1,A,x"});
  StartPlayer();
  testing::internal::CaptureStderr();
  ASSERT_TRUE(RunUntilWaiting());
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string chapter = io::ResolveAppPath("\\dat\\s00").value();
  struct Case {
    int line;
    std::string picture, reason;
  };
  for (const Case& c : {Case{1, "back07", "no such file"}, Case{2, "sibent08", "not a regular file"},
                        Case{3, "sibent09", "not a regular file"}}) {
    const std::string where = chapter + ":" + std::to_string(c.line) + ": ";
    const std::size_t at = err.find(where);
    ASSERT_NE(at, std::string::npos) << err;
    const std::string line = err.substr(at, err.find('\n', at) - at);
    EXPECT_NE(line.find(c.picture), std::string::npos) << line;
    EXPECT_NE(line.find(c.reason), std::string::npos) << line;
    EXPECT_EQ(err.find(where, at + 1), std::string::npos) << "reported twice: " << err;
  }
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 3) << err;
  EXPECT_TRUE(Region({0, 0, 600, 396}, kRed));
}

// The sprite list outlives the player window, its pictures do not: a sprite
// of a list preloaded in an earlier window is loaded when it is placed, with
// one line, like a sprite missing from the list.
TEST_F(StageTest, ASpriteListedInAnEarlierWindowIsLoadedOnDemandInAFreshOne) {
  Module1::message_speed = 3;
  Module1::sprite_ids[0] = 3;
  Module1::sprite_ids[1] = 1;
  Module1::sprite_last = 1;
  WriteChapter(0, {u"3 1", u"5 1", u"6 1", u"8 1,A,x"});
  StartPlayer();
  testing::internal::CaptureStderr();
  ASSERT_TRUE(RunUntilWaiting());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(SpriteOne(5, kRed));
  EXPECT_TRUE(SpriteOne(6, kRed));
  const std::string chapter = io::ResolveAppPath("\\dat\\s00").value();
  EXPECT_NE(err.find(chapter + ":2: sprite 1 was preloaded in an earlier player window; loaded now"), std::string::npos)
      << err;
  EXPECT_EQ(err.find(chapter + ":3:"), std::string::npos) << "loaded once: " << err;
}

// Every decoded picture alive shares one budget: sprites past it are left
// out like missing files, one line each, and memory stays within it.
TEST_F(StageTest, PreloadedSpritesStayWithinThePictureBudget) {
  for (int i = 1; i <= 21; ++i) WriteSolid("ed" + script::TwoDigits(i), 200, 400, kYellow);
  media::SetHeldPictureBudget(media::HeldPictureBytes() + 8 * 200 * 400 * 4);
  std::u16string list;
  for (int i = 1; i <= 21; ++i) list += (i > 1 ? u"," : u"") + io::Utf8ToUtf16(std::to_string(i));
  Loaded();
  testing::internal::CaptureStderr();
  Do([&](auto& p) { p.PreloadSprites(list); });
  const std::string err = testing::internal::GetCapturedStderr();
  int held = 0;
  for (int k = 0; k < 21; ++k) held += !player_->chara[k].picture().empty();
  EXPECT_EQ(held, 8);
  EXPECT_LE(media::HeldPictureBytes(), media::HeldPictureBudget());
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 13) << err;
  EXPECT_NE(err.find("budget"), std::string::npos) << err;
  media::SetHeldPictureBudget(0);
}

} // namespace
} // namespace player_test
