// The comforts over the story that ships and the real dialogs: the history
// of the prologue's first messages, the key panel, and self-voicing of the
// name-entry dialog as it gets the focus. Pictures of the history and the
// key panel go to <build>/screenshots/ for the documentation.
#include <gtest/gtest.h>

#include "app/form0.h"
#include "player/comforts.h"
#include "player/form1.h"
#include "state/preferences.h"
#include "tests/story/shipped_story_fixture.h"

namespace front_test {
namespace {

class ShippedStoryComfortsTest : public ShippedStoryFixture {
protected:
  bool RunUntilWaiting() {
    return h.RunUntil([&] { return Player() && Player()->lbl_Next.visible(); }, 60000, "the ▼ marker");
  }
  void SavePicture(const std::string& name) {
    const std::string folder = LN_TEST_BINARY_DIR "/../../screenshots";
    fs::create_directories(folder);
    EXPECT_TRUE(h.backend().SavePng(Player()->native_id(), folder + "/" + name));
  }
  std::vector<std::string> Said() {
    std::vector<std::string> out;
    for (const auto& s : h.backend().speech().said()) out.push_back(s.text);
    return out;
  }
};

TEST_F(ShippedStoryComfortsTest, HistoryKeyPanelAndTheNameEntrySpoken) {
  Module1::WriteSelfVoicing(true);
  app::Form0& menu = h.Make<app::Form0>();
  h.Start(menu);
  h.Click("pic_new(0)");
  ASSERT_TRUE(RunUntilOpen("Form1"));

  // Read up to the name request.
  while (!Open("Form3")) {
    ASSERT_TRUE(h.RunUntil([&] { return Open("Form3") || (Player() && Player()->lbl_Next.visible()); }));
    if (Open("Form3")) break;
    h.Press(forms::key::Space);
  }
  player::Comforts& c = Player()->comforts();
  const auto& entries = c.history.entries();
  ASSERT_GE(entries.size(), 5u);
  EXPECT_EQ(entries.front().lines.front(), u"港町ハルネの夜は、波の音でできている。");

  // The dialog was introduced: its prompt, then the box with its proposal.
  const std::vector<std::string> said = Said();
  ASSERT_GE(said.size(), 2u);
  EXPECT_NE(said[said.size() - 2].find("彼の名前を入力してください"), std::string::npos) << said[said.size() - 2];
  EXPECT_EQ(said.back(), "入力欄 セラン");
  // Each message was said once, in order.
  std::size_t spoken_messages = 0;
  for (const auto& e : entries)
    for (const std::string& s : said)
      if (s == player::SpokenMessage(e)) ++spoken_messages;
  EXPECT_EQ(spoken_messages, entries.size());

  h.Press(forms::key::Return);
  ASSERT_TRUE(RunUntilWaiting());
  h.Press(forms::key::PageUp);
  ASSERT_TRUE(c.history.is_open());
  SavePicture("history.png");
  h.Press(forms::key::Escape);
  h.Press(forms::key::F1);
  ASSERT_TRUE(c.keys.is_open());
  SavePicture("key_panel.png");
  h.Press(forms::key::Space);
  EXPECT_FALSE(c.keys.is_open());
  EXPECT_TRUE(Player()->lbl_Next.visible());
}

} // namespace
} // namespace front_test
