// How the game's windows are driven from a test: a menu opens a player
// modally, the player types text with pumps and timers, a click on its stage
// opens a settings dialog modally above it, and a version message box is
// answered. The windows here are small stand-ins written for the test.
#include <gtest/gtest.h>

#include "tests/support/ui_harness.h"

namespace {

using Then = test_support::UiHarness::Then;

struct Settings : forms::Window {
  Settings() : Window("Settings") {
    set_client_size(300, 300);
    set_close_box(false);
    ok.on_click = [this] { Unload(); };
  }
  forms::CommandButton ok{*this, "Command1", 8, 264, 281, 25};
};

struct Player : forms::Window {
  Player() : Window("Player") {
    set_client_size(605, 521);
    lbl_Next.set_visible(false);
    lbl_Next.set_caption(u"▼");
    on_load = [this] { tm_Start.set_enabled(true); };
    tm_Start.on_timer = [this] {
      tm_Start.set_enabled(false);
      Advance();
    };
    main.on_click = [this] {
      Settings dialog;
      dialog.ShowModal(this);
      ++settings_closed;
    };
    on_key_down = [this](int& key, int) {
      if (!lbl_Next.visible()) key = 0;
      else if (key == forms::key::Space) Advance();
    };
  }
  // One message: a character every 50 ms, pumping in between.
  void Advance() {
    lbl_Next.set_visible(false);
    set_key_preview(false);
    for (int i = 0; i < 10; ++i) {
      gdi::SetPixelV(msg1.hDC(), i, 0, gdi::RGB(64, 64, 64));
      msg1.RefreshNow();
      forms::Sleep(50);
      forms::DoEvents();
      if (!is_loaded()) return; // closed during the effect
    }
    ++messages;
    lbl_Next.set_visible(true);
    set_key_preview(true);
  }
  forms::PictureBox main{*this, "main", 0, 0, 604, 400};
  forms::PictureBox msg1{*this, "msg1", 8, 432, 569, 81};
  forms::Label lbl_Next{*this, "lbl_Next", 580, 500, 17, 16};
  forms::Timer tm_Start{*this, "tm_Start", 100, forms::TimerStart::Disabled};
  int messages = 0, settings_closed = 0;
};

struct Menu : forms::Window {
  Menu() : Window("Menu") {
    set_client_size(300, 300);
    set_close_box(false);
    pic_new.on_click = [this] {
      Player player; // owned here: destroyed after its modal show returns
      player.ShowModal(this);
      ++players_closed;
    };
    pic_info.on_click = [] { forms::MsgBox(u"Ver.1.00", u"info"); };
  }
  forms::PictureBox pic_new{*this, "pic_new", 119, 114, 63, 22};
  forms::PictureBox pic_info{*this, "pic_info", 228, 281, 67, 16};
  int players_closed = 0;
};

TEST(Harness, DrivesModalWindowsInsideModalWindows) {
  test_support::UiHarness h;
  auto& menu = h.Make<Menu>();
  h.Start(menu);

  h.Click("pic_new"); // returns once the player waits for its start timer
  ASSERT_NE(h.FindWindow("Player"), nullptr);
  ASSERT_TRUE(h.RunUntil([&] { return h.Get<forms::Label>("lbl_Next")->visible(); }, 5000, "the first ▼"));
  auto* player = static_cast<Player*>(h.FindWindow("Player"));
  EXPECT_EQ(player->messages, 1);
  EXPECT_EQ(h.Now(), 100 + 10 * 50);

  // Modal inside modal: the settings dialog over the player over the menu.
  h.Click("main");
  ASSERT_NE(h.FindWindow("Settings"), nullptr);
  h.Press(forms::key::Return); // the dialog's focused OK takes it, not the player
  EXPECT_EQ(player->messages, 1);
  EXPECT_EQ(h.FindWindow("Settings"), nullptr);
  h.Click("main");
  h.Click("Settings.Command1");
  EXPECT_EQ(player->settings_closed, 2);

  h.Press(forms::key::Space);
  EXPECT_EQ(player->messages, 2);

  // The reader closes the player in the middle of a message.
  const backend::Millis t0 = h.Now();
  h.Press(forms::key::Space, 0, Then::Return);
  ASSERT_TRUE(h.RunUntil([&] { return h.Now() >= t0 + 250; }, 5000, "the middle of the message"));
  EXPECT_EQ(player->messages, 2);
  h.Close(*player); // the player is destroyed once its modal show returns
  EXPECT_EQ(h.FindWindow("Player"), nullptr);
  EXPECT_LT(h.Now(), t0 + 500); // the effect stopped early
  EXPECT_EQ(menu.players_closed, 1);

  h.Click("pic_info");
  ASSERT_NE(h.MsgBox(), nullptr);
  EXPECT_EQ(h.MsgBox()->text(), u"Ver.1.00");
  h.AnswerMsgBox();
  EXPECT_EQ(h.MsgBox(), nullptr);
  EXPECT_TRUE(menu.is_loaded());
}

} // namespace
