// Self-voicing: what the recording speech service hears, and when.
#include <gtest/gtest.h>

#include "state/preferences.h"
#include "tests/player/comforts_fixture.h"

namespace player_test {
namespace {

namespace key = forms::key;
using Texts = std::vector<std::string>;

class SelfVoicingTest : public ComfortsFixture {
protected:
  backend::HeadlessSpeech& speech() { return h.backend().speech(); }
  Texts Said() {
    Texts out;
    for (const auto& s : speech().said()) out.push_back(s.text);
    return out;
  }
};

TEST_F(SelfVoicingTest, EachMessageIsSpokenOnceAsShownWithTheNames) {
  Module1::message_speed = 1;
  Module1::chara_nm = u"リク";
  Module1::chara_nm2 = u"ナギ";
  WriteChapter(0, {u"8 1 ＠,鐘の音？", u"9 2 ＊,＠、聞こえた？", u"8 2 ,(風の音),二行目", u"8 1 ＠,おしまい"});
  player::Form1& p = StartPlayer();
  ASSERT_TRUE(RunUntilWaiting());
  h.Press('V');
  EXPECT_EQ(Module1::ReadPreferences().self_voicing, true);
  EXPECT_EQ(Said(), (Texts{"読み上げ オン"}));
  speech().Clear();

  h.Press(key::Space);
  ASSERT_TRUE(Waiting());
  // Said as each message starts, before its text is written.
  ASSERT_EQ(Said(), (Texts{"ナギ。リク、聞こえた？", "(風の音)\n二行目"}));
  EXPECT_LT(speech().said()[1].at, h.Now() - 500);
  h.Press(key::Space);
  ASSERT_TRUE(RunUntilWaiting());
  EXPECT_EQ(Said().back(), "リク。おしまい");
  EXPECT_EQ(Said().size(), 3u);

  // Off again: nothing more is said, and the choice is kept.
  h.Press('V');
  EXPECT_EQ(Module1::ReadPreferences().self_voicing, false);
  EXPECT_EQ(Said().back(), "読み上げ オフ");
  EXPECT_EQ(p.msg0.caption(), u"リク");
}

TEST_F(SelfVoicingTest, TheStoredChoiceSpeaksFromTheFirstMessageAndDialogsAreIntroduced) {
  Module1::WriteSelfVoicing(true);
  Module1::message_speed = 3;
  WriteChapter(0, {u"8 1 A,one"});
  player::Form1& p = StartPlayer();
  ASSERT_TRUE(RunUntilWaiting());
  EXPECT_EQ(Said(), (Texts{"A。one"}));
  speech().Clear();
  // The settings dialog double opens with the focus on its button.
  settings_dialog->Command1.set_caption(u"OK");
  h.Click("Form1.main");
  ASSERT_TRUE(settings_dialog->is_loaded());
  EXPECT_EQ(Said(), (Texts{"OK ボタン"}));
  h.Click("Command1");
  EXPECT_TRUE(Waiting());
  EXPECT_EQ(p.msg0.caption(), u"A");
}

// Speech is cut short only by the reader moving on (Space, Enter, ▼,
// skipping), never by a message that passes by itself.
TEST_F(SelfVoicingTest, APassingMessageIsHeardWholeAndTheReaderCutsItShort) {
  Module1::WriteSelfVoicing(true);
  Module1::message_speed = 3;
  WriteChapter(
      0, {u"8 1 A,one", u"9 1 B,two", u"8 1 C,three", u"8 1 D,four", u"9 1 E,five", u"8 1 F,six", u"8 1 G,seven"});
  player::Form1& p = StartPlayer();
  ASSERT_TRUE(RunUntilWaiting());
  EXPECT_EQ(speech().cancels(), 0);
  h.Press(key::Return);
  EXPECT_EQ(speech().cancels(), 1) << "Enter cut the first message short";
  ASSERT_TRUE(RunUntilWaiting());
  EXPECT_EQ(Said(), (Texts{"A。one", "B。two", "C。three"}));
  EXPECT_EQ(speech().cancels(), 1) << "B passed by itself: C waits its turn";

  h.Click("Form1.lbl_Next");
  EXPECT_EQ(speech().cancels(), 2) << "a click on the marker, too";
  ASSERT_TRUE(RunUntilWaiting());
  EXPECT_EQ(speech().cancels(), 2);
  EXPECT_EQ(Said().back(), "D。four");

  // Skipping: each message replaces the one before.
  h.Press(key::Tab);
  ASSERT_TRUE(h.RunUntil([&] { return p.msg0.caption() == u"G"; }));
  EXPECT_EQ(Said().back(), "G。seven");
  EXPECT_EQ(speech().cancels(), 2 + 3) << "E, F and G each cut the one before short";
}

TEST_F(SelfVoicingTest, WithoutASpeechServiceVSaysSoOnce) {
  speech().set_available(false);
  Module1::message_speed = 3;
  WriteChapter(0, {u"8 1 A,one", u"8 1 B,two"});
  player::Form1& p = StartPlayer();
  ASSERT_TRUE(RunUntilWaiting());
  h.Press('V');
  ASSERT_TRUE(p.comforts().notice.shown());
  EXPECT_EQ(p.comforts().notice.label.caption(), u" 読み上げサービスが見つかりません ");
  h.RunFor(5000);
  EXPECT_FALSE(p.comforts().notice.shown());
  h.Press('V');
  EXPECT_FALSE(p.comforts().notice.shown());
  EXPECT_FALSE(p.comforts().voicing.on());
  EXPECT_EQ(Module1::ReadPreferences().self_voicing, false);
  h.Press(key::Space);
  EXPECT_EQ(p.msg0.caption(), u"B");
}

} // namespace
} // namespace player_test
