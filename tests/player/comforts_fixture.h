// The player with its comforts (history, skip, the hidden band, ...): the
// player fixture plus the inputs they take (the wheel, key releases, other
// buttons), a sound double that counts Stop and SetVolume, and a name-entry
// double that opens a real modal window as the dialog does.
#pragma once

#include "player/comforts.h"
#include "tests/player/player_fixture.h"

namespace player_test {

class ComfortSound : public ProbeSound {
public:
  void Stop() override { ++stops; }
  void SetVolume(int percent) override { volumes.push_back(percent); }
  int stops = 0;
  std::vector<int> volumes;
};

// Stands in for the name-entry dialog: modal, with a focusable OK.
class FakeNameEntry : public forms::Window {
public:
  FakeNameEntry() : Window("Form3") {
    set_client_size(120, 40);
    Command2.on_click = [this] { Unload(); };
  }
  forms::CommandButton Command2{*this, "Command2", 10, 10, 60, 20};
};

class ComfortsFixture : public PlayerFixture {
protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    name_entry = &h.Make<FakeNameEntry>();
    player::SetServices({
        .show_settings = [this](forms::Window& owner) { settings_dialog->ShowModal(&owner); },
        .ask_hero_name =
            [this](std::int16_t hero, forms::Window& owner) {
              hero_requests.push_back(hero);
              name_entry->ShowModal(&owner);
            },
        .sound = &comfort_sound,
    });
  }

  player::Comforts& comforts() { return player_->comforts(); }
  void Wheel(int notches) {
    h.backend().InjectWheel(player_->native_id(), 300, 200, notches);
    h.Settle();
  }
  void ClickButton(int x, int y, int button) {
    h.backend().InjectClick(player_->native_id(), x, y, button);
    h.Settle();
  }
  void KeyUp(int key) {
    h.backend().InjectKeyUp(player_->native_id(), key);
    h.Settle();
  }
  // A chapter of `n` waiting messages "8 1 N<i>,line <i>".
  void WriteMessages(int chapter, int n) {
    std::string bytes;
    for (int i = 1; i <= n; ++i)
      bytes += codepage::Encode932(u"8 1 N" + io::Utf8ToUtf16(std::to_string(i)) + u",line " +
                                   io::Utf8ToUtf16(std::to_string(i))) +
               "\r\n";
    WriteBytes("dat/s0" + std::to_string(chapter), bytes);
  }
  std::vector<std::u16string> HistorySpeakers() {
    std::vector<std::u16string> out;
    for (const auto& e : comforts().history.entries()) out.push_back(e.speaker);
    return out;
  }

  ComfortSound comfort_sound;
  FakeNameEntry* name_entry = nullptr;
};

} // namespace player_test
