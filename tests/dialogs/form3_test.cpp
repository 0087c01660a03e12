// Name entry: the default proposal, placement over the player, focus and
// keys, the blank test, the two heroes apart, and the store written at once.
#include <gtest/gtest.h>

#include "dialogs/form3.h"
#include "player/form1.h"
#include "tests/dialogs/front_fixture.h"

namespace front_test {
namespace {

using Then = test_support::UiHarness::Then;

// Name entry over a plain window, without a player, so that each test can ask for either hero
// directly.
class NameEntryTest : public FrontFixture {
protected:
  void SetUp() override {
    FrontFixture::SetUp();
    opener_ = &h.Make<forms::Window>("Opener");
    opener_->set_client_size(605, 521);
    opener_->Move(40, 30);
    h.Start(*opener_);
  }
  // The entry is still open when this returns, and AskHeroName ends only once the name is
  // confirmed. The result is null if the window taking input is not a Form3; that is recorded
  // without stopping the test, so callers assert on it before using the pointer.
  dialogs::Form3* Ask(std::int16_t hero) {
    h.Call([this, hero] { dialogs::AskHeroName(hero, *opener_); });
    auto* form = dynamic_cast<dialogs::Form3*>(h.InputWindow());
    EXPECT_NE(form, nullptr) << "no name entry open for hero " << hero;
    return form;
  }
  // End drops the selection and puts the caret after the text, so each Back removes one character.
  // Twenty are more than the three-character proposals need.
  void ClearBox() {
    h.Press(forms::key::End);
    for (int i = 0; i < 20; ++i) h.Press(forms::key::Back);
  }

  forms::Window* opener_ = nullptr;
};

TEST_F(NameEntryTest, ProposesTheDefaultNameSelectedEachTime) {
  // The second round runs with アキ already stored and must still propose セラン: the proposal doesn't
  // come from the last name given.
  for (int round = 0; round < 2; ++round) {
    dialogs::Form3* form = Ask(1);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Label4.caption(), dialogs::kNamePrompt);
    EXPECT_EQ(form->Text1.text(), u"セラン");
    EXPECT_EQ(form->Text1.tag, u"1");
    EXPECT_TRUE(form->Text1.has_focus());
    // Start 0 and length 3 cover the whole of セラン.
    EXPECT_EQ(form->Text1.sel_start(), 0);
    EXPECT_EQ(form->Text1.sel_length(), 3);
    // Typing replaces the proposal; Enter confirms as OK does.
    h.Type(u"アキ");
    h.Press(forms::key::Return);
    EXPECT_FALSE(Open("Form3")); // and gone: AskHeroName has returned
    EXPECT_EQ(Module1::chara_nm, u"アキ");
    EXPECT_EQ(Stored("Chara_nm"), u"アキ");
  }
  // The second hero's proposal is confirmed untouched, by the button this time, and must leave the
  // first hero's name alone.
  dialogs::Form3* form = Ask(2);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Text1.text(), u"ミロウ");
  EXPECT_EQ(form->Text1.tag, u"2");
  h.Click("Command2");
  EXPECT_EQ(Module1::chara_nm2, u"ミロウ");
  EXPECT_EQ(Stored("Chara_nm2"), u"ミロウ");
  EXPECT_EQ(Module1::chara_nm, u"アキ");
}

TEST_F(NameEntryTest, BlankNamesFallBackAndOthersAreKeptAsTyped) {
  struct Case {
    std::int16_t hero;
    std::u16string_view typed, stored;
  };
  // Spaces, tabs and the ideographic space U+3000 count as blank only when nothing else is typed.
  // Beside other characters they are kept, at either end, and so are commas and ＠.
  const Case cases[] = {
      {1, u"", u"セラン"},     {2, u"", u"ミロウ"},       {1, u"   ", u"セラン"},  {2, u" \t\u3000 ", u"ミロウ"},
      {1, u" アキ", u" アキ"}, {2, u"リオ　", u"リオ　"}, {1, u"＠,＊", u"＠,＊"}, {2, u"\u3000ユナ", u"\u3000ユナ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "hero " << c.hero << ", typed \"" << io::Utf16ToUtf8(c.typed) << "\"");
    // Both names get a marker, in memory and in the store, so that a write to the wrong hero
    // shows.
    Module1::chara_nm = u"before1";
    Module1::chara_nm2 = u"before2";
    Store("Chara_nm", u"before1");
    Store("Chara_nm2", u"before2");
    ASSERT_NE(Ask(c.hero), nullptr);
    // In the empty case nothing is typed, so without this the proposal would still be in the box
    // and the fallback would go untested.
    ClearBox();
    h.Type(c.typed);
    h.Click("Command2");
    const std::string key = c.hero == 1 ? "Chara_nm" : "Chara_nm2";
    const std::string other = c.hero == 1 ? "Chara_nm2" : "Chara_nm";
    EXPECT_EQ(c.hero == 1 ? Module1::chara_nm : Module1::chara_nm2, c.stored);
    EXPECT_EQ(Stored(key), c.stored);
    EXPECT_EQ(c.hero == 1 ? Module1::chara_nm2 : Module1::chara_nm, c.hero == 1 ? u"before2" : u"before1");
    EXPECT_EQ(Stored(other), c.hero == 1 ? u"before2" : u"before1");
  }
}

TEST_F(NameEntryTest, TheInputMethodComposesInTheBox) {
  dialogs::Form3* form = Ask(2);
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(h.backend().text_input_active());
  // Text input must be bound to the entry's own window, not to the opener's.
  EXPECT_EQ(h.backend().text_input_window(), form->native_id());
  h.Compose(u"りお", 2);
  EXPECT_EQ(form->Text1.composition(), u"りお");
  h.Press(forms::key::Return); // the input method's, while it composes
  EXPECT_TRUE(form->is_loaded());
  // An empty composition ends composing, so the next Return reaches the dialog and confirms.
  h.Compose(u"", 0);
  h.Type(u"リオ");
  h.Press(forms::key::Return);
  EXPECT_FALSE(Open("Form3"));
  EXPECT_EQ(Stored("Chara_nm2"), u"リオ");
}

class NameEntryInPlayTest : public FrontFixture {};

TEST_F(NameEntryInPlayTest, LiesOverThePlayerAndStoresTheNameAtOnce) {
  // The first command opens the name entry; the next shows ＠ where the name just typed must
  // appear.
  WriteChapter(0, {u"C", u"8 1,＠,＠です", u"8 0,,end"});
  Module1::ResetGameState();
  forms::Window& opener = StartOpener();
  player::Form1& p = h.Make<player::Form1>();
  h.Call([&] { p.ShowModal(&opener); });
  ASSERT_TRUE(RunUntilOpen("Form3"));
  forms::Window& form = *h.FindWindow("Form3");
  // Measured from the player's corner, so the check holds wherever the player is placed.
  EXPECT_EQ(form.left() - p.left(), 106);
  EXPECT_EQ(form.top() - p.top(), 433);
  EXPECT_FALSE(form.show_in_taskbar());
  EXPECT_EQ(form.border_style(), forms::WindowBorder::None);
  // The player takes no input meanwhile.
  h.ClickAt(p, 300, 200);
  EXPECT_FALSE(settings->is_loaded());

  h.Type(u"カイ");
  h.Click("Command2");
  ASSERT_TRUE(h.RunUntil([&] { return p.lbl_Next.visible(); }));
  EXPECT_EQ(p.msg0.caption(), u"カイ");
  h.Close(p);
  EXPECT_FALSE(p.is_loaded());
  // The player was closed in mid-chapter, with no progress or options saved, so the name can only
  // have been written by the entry itself.
  EXPECT_EQ(Stored("Chara_nm"), u"カイ");
  EXPECT_EQ(Stored("Chapter_no"), u"<missing>");
  EXPECT_EQ(Stored("Message_speed"), u"<missing>");
}

} // namespace
} // namespace front_test
