// The comforts keep their choices in a group of their own: a prologue
// played with every one of them used leaves the game's [setting] group
// byte for byte as a prologue played without them.
#include <gtest/gtest.h>

#include "tests/player/comforts_fixture.h"

namespace player_test {
namespace {

namespace key = forms::key;

class SettingGroupTest : public ComfortsFixture {
protected:
  std::string SettingGroup() {
    const std::string file = StoreFile();
    const std::size_t start = file.find("[setting]");
    if (start == std::string::npos) return "<none>";
    const std::size_t end = file.find("\n[", start);
    return file.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
  }
  // One prologue in a player of its own, from a fresh store; `use` runs at
  // each waiting message.
  std::string PlayPrologue(const std::function<void(player::Form1&)>& use) {
    fs::remove_all(root_ + "/config");
    fs::create_directories(root_ + "/config");
    Module1::ResetGameState();
    Module1::message_speed = 3;
    player::Form1* p = &h.Make<player::Form1>();
    if (!opener_) {
      opener_ = &h.Make<forms::Window>("Form0");
      h.Start(*opener_);
    }
    player_ = p;
    h.Call([&] { p->ShowModal(opener_); });
    while (!HasFailure()) {
      if (name_entry->is_loaded()) h.Click("Command2");
      if (settings_dialog->is_loaded()) {
        h.Click("Command1");
        break;
      }
      if (!RunUntilWaiting()) break;
      use(*p);
      if (Waiting() && !p->comforts().skip.active()) h.Press(key::Space);
      h.RunFor(1000);
    }
    h.Close(*p);
    return SettingGroup();
  }
};

TEST_F(SettingGroupTest, EveryComfortUsedLeavesTheSettingGroupAsItWas) {
  const std::string home = root_ + "/home";
  fs::create_directories(home);
  const std::string old_home = getenv("HOME") ? getenv("HOME") : "";
  setenv("HOME", home.c_str(), 1);
  WriteChapter(0, {u"8 1 ＠,one", u"C", u"8 1 B,two", u"0 2", u"8 2 C,three", u"8 3 D,four"});
  WriteChapter(1, {u"8 1 E,next"});

  const std::string plain = PlayPrologue([](player::Form1&) {});
  ASSERT_NE(plain, "<none>");
  EXPECT_NE(plain.find("Chapter_no=1"), std::string::npos) << plain;

  int step = 0;
  const std::string comforted = PlayPrologue([&](player::Form1& p) {
    switch (step++) {
    case 0:
      h.Press(key::PageUp);
      h.Press(key::Escape);
      h.Press('H');
      h.Press('X');
      h.Press(key::F1);
      h.Press('Q');
      h.Press('V');
      h.Press(key::Plus);
      h.Press(key::Minus);
      h.Press(key::Minus);
      h.Press('S');
      break;
    default:
      if (!p.comforts().skip.active()) h.Press(key::Tab);
      break;
    }
  });
  setenv("HOME", old_home.c_str(), 1);
  EXPECT_GE(step, 2);
  EXPECT_EQ(comforted, plain);
  // The comforts' own choices are kept, in their own group.
  EXPECT_NE(StoreFile().find("[preferences]"), std::string::npos);
  EXPECT_NE(StoreFile().find("Volume=80"), std::string::npos) << StoreFile();
  EXPECT_NE(StoreFile().find("Self_voicing=1"), std::string::npos);
}

} // namespace
} // namespace player_test
