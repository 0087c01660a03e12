// A player with a chapter of pictures, a sound, a name entry and a wait,
// a store and a data folder of its own, for the tests of saving, loading
// and the game menu.
#pragma once

#include <vector>

#include "platform/io/text_file.h"
#include "platform/io/utf.h"
#include "player/comforts.h"
#include "player/save_point.h"
#include "saves/save_slots.h"
#include "state/module1.h"
#include "tests/player/player_fixture.h"

namespace player_test {

struct Shown {
  std::vector<COLORREF> stage, text;
  std::u16string speaker;
  bool marker, next;
  int marker_left;
  std::u16string name1, name2;
  bool operator==(const Shown&) const = default;
};

class SaveFixture : public PlayerFixture {
protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    fs::create_directories(root_ + "/data");
    setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
    WriteSolid("back01", 600, 400, RGB(200, 40, 0));
    WritePicture("sibent02", 600, 400, [](int x, int) { return x < 300 ? RGB(0, 90, 200) : kKey; });
    WritePicture("ed01", 200, 400, [](int x, int) { return x < 100 ? RGB(250, 250, 0) : kKey; });
    WriteBytes("snd/chime.wav", "");
    WriteChapter(3, {
                        u"B 1",                  // 1
                        u"3 1",                  // 2
                        u"5 1",                  // 3
                        u"8 1 ＠,「一行目」",    // 4
                        u"1 chime.wav",          // 5
                        u"C",                    // 6
                        u"0 2",                  // 7
                        u"4 -2",                 // 8
                        u"9 0 ,通り過ぎる言葉",  // 9
                        u"8 2 名前,,二行目の＠", // 10
                        u"8 0 ,最後",            // 11
                    });
    Module1::message_speed = 3;
    Module1::chara_nm = u"リク";
    Module1::SaveSettings();
    Module1::WriteChapterNo(3);
    AnswerHeroNames([this](std::int16_t hero, forms::Window&) {
      hero_requests.push_back(hero);
      Module1::chara_nm = u"アキラ";
    });
    StartAtChapter3();
  }
  void StartAtChapter3() {
    Module1::LoadSettings();
    Module1::chapter_no = 3;
    Module1::replay_mode = 1;
  }
  Shown Take() {
    Shown s{{},
            {},
            player_->msg0.caption(),
            player_->huki.visible(),
            player_->lbl_Next.visible(),
            player_->huki.left(),
            Module1::chara_nm,
            Module1::chara_nm2};
    for (int y = 0; y < 396; y += 2)
      for (int x = 0; x < 600; x += 2) s.stage.push_back(StagePixel(x, y));
    for (int y = 0; y < 81; ++y)
      for (int x = 0; x < 569; ++x) s.text.push_back(TextPixel(x, y));
    return s;
  }
  // A new player over the stand-in title menu, played as the title menu
  // plays it: opened again at each save it is asked to load.
  player::Form1& Play() {
    if (!opener_) {
      opener_ = &h.Make<forms::Window>("Form0");
      h.Start(*opener_);
    }
    player_ = &h.Make<player::Form1>();
    h.Call([this] { player::PlayModal(*player_, opener_); });
    return *player_;
  }
  player::GameMenuHost& Menu() { return player_->comforts().game_menu; }
  void ClickButton(int x, int y, int button) {
    h.backend().InjectClick(player_->native_id(), x, y, button);
    h.Settle();
  }
  // The [setting] group of the settings file, byte for byte.
  std::string SettingGroup() {
    const std::string file = StoreFile();
    const std::size_t at = file.find("[setting]");
    if (at == std::string::npos) return {};
    const std::size_t next = file.find("\n[", at);
    return file.substr(at, next == std::string::npos ? std::string::npos : next - at);
  }
  int LinesRead() { return io::Channels().LastLine(player::kChapterChannel).number; }
  void PlayTo(int line) {
    ASSERT_TRUE(RunUntilWaiting());
    while (LinesRead() < line) {
      h.Press(forms::key::Return);
      ASSERT_TRUE(RunUntilWaiting());
    }
  }
  // What a program just started has, with this test's folders and doubles.
  void FreshProcess() {
    const player::Services services = player::CurrentServices();
    test_support::ResetToFreshProcess();
    io::SetAppFolder(app_);
    player::SetServices(services);
  }
  // A new player opened at the slot's save, as the load page does.
  player::Form1& LoadSlot(int slot) {
    const saves::SlotInfo info = saves::ReadSlot(slot, Module1::ReadChapterNo());
    EXPECT_TRUE(info.usable()) << io::Utf16ToUtf8(info.reason);
    player::Form1& loaded = h.Make<player::Form1>();
    player_ = &loaded;
    h.Call([&loaded, info, this] {
      player::PrepareLoad(loaded, info.data);
      loaded.ShowModal(opener_);
    });
    return loaded;
  }
};

} // namespace player_test
