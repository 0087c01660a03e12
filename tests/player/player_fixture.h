// A player under test: a temporary application folder (dat/ img/ snd/)
// filled by the test, a temporary settings store, doubles for the two
// dialogs and the sound service, and the UI harness on the virtual clock.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "draw/draw_effect.h"
#include "platform/codepage/cp932.h"
#include "platform/forms/forms.h"
#include "platform/gdi/gdi.h"
#include "platform/io/paths.h"
#include "platform/io/settings.h"
#include "platform/io/utf.h"
#include "player/form1.h"
#include "player/services.h"
#include "state/module1.h"
#include "tests/support/fresh_process.h"
#include "tests/support/ui_harness.h"

namespace player_test {

namespace fs = std::filesystem;
using gdi::COLORREF;
using gdi::RGB;

inline constexpr COLORREF kBlack = RGB(0, 0, 0);
inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kKey = RGB(255, 0, 128);

// Stands in for the settings dialog: modal, one instance (so a second show
// while it is open waits for it, as the real one does), and its OK applies
// `choice` to the game state and stores it.
class FakeSettings : public forms::Window {
public:
  struct Choice {
    std::int16_t speed = 1, type = 0, timer = 3, sound = 1;
  };
  FakeSettings() : Window("Form2") {
    set_client_size(100, 40);
    Command1.on_click = [this] {
      Module1::message_speed = choice.speed;
      Module1::message_type = choice.type;
      Module1::message_timer = choice.timer;
      Module1::sound_use = choice.sound;
      Module1::SaveSettings();
      Unload();
    };
    on_load = [this] { ++opened; };
  }
  Choice choice;
  int opened = 0;
  forms::CommandButton Command1{*this, "Command1", 10, 10, 60, 20};
};

// Records each sound with the time it started; a synchronous one takes its
// length of virtual time, as the real service would block.
class ProbeSound : public media::SoundService {
public:
  struct Call {
    std::string name; // the file name inside snd/
    unsigned flags;
    backend::Millis at;
  };
  void Play(const std::string& path, unsigned flags) override {
    const std::string name = fs::path(path).filename().string();
    calls.push_back({name, flags, forms::Application::Current().Now()});
    if (flags == media::SND_SYNC && lengths.count(name)) forms::Sleep(lengths[name]);
    if (after_play) after_play(name);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const Call& c : calls) out.push_back(c.name);
    return out;
  }
  std::vector<Call> calls;
  std::map<std::string, int> lengths;
  std::function<void(const std::string&)> after_play;
};

class PlayerFixture : public ::testing::Test {
protected:
  void SetUp() override {
    test_support::ResetToFreshProcess();
    char pattern[] = "/tmp/player_test_XXXXXX";
    root_ = mkdtemp(pattern);
    app_ = root_ + "/app";
    for (const char* sub : {"dat", "img", "snd"}) fs::create_directories(app_ + "/" + sub);
    fs::create_directories(root_ + "/config");
    setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
    io::SetAppFolder(app_);
    // As the title menu and a new game leave them when the player opens.
    DrawEffect::mask_mode = -1;
    DrawEffect::mask_color = kKey;
    Module1::ResetGameState();
    settings_dialog = &h.Make<FakeSettings>();
    player::SetServices({
        .show_settings = [this](forms::Window& owner) { settings_dialog->ShowModal(&owner); },
        .ask_hero_name = [this](std::int16_t hero, forms::Window&) { hero_requests.push_back(hero); },
        .sound = &sound,
    });
  }
  void TearDown() override {
    h.Stop();
    test_support::ResetToFreshProcess();
    fs::remove_all(root_);
  }

  // ---- files ----
  void WriteBytes(const std::string& relative, const std::string& bytes) {
    std::ofstream out(app_ + "/" + relative, std::ios::binary);
    out << bytes;
  }
  // Code page 932, CR LF after every line.
  void WriteChapter(int n, std::initializer_list<std::u16string_view> lines) {
    std::string bytes;
    for (std::u16string_view l : lines) bytes += codepage::Encode932(l) + "\r\n";
    WriteBytes("dat/s0" + std::to_string(n), bytes);
  }
  // A 24-bit BMP; colour(x, y) gives each pixel, y from the top.
  void WritePicture(const std::string& name, int w, int h, const std::function<COLORREF(int, int)>& colour) {
    const int row = (w * 3 + 3) / 4 * 4;
    std::string b(54 + std::size_t(row) * std::size_t(h), '\0');
    auto put32 = [&](std::size_t at, std::uint32_t v) {
      for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = char((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, std::uint32_t(b.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, std::uint32_t(w));
    put32(22, std::uint32_t(h));
    b[26] = 1;
    b[28] = 24;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const COLORREF c = colour(x, y);
        const std::size_t at = 54 + std::size_t(h - 1 - y) * std::size_t(row) + std::size_t(x) * 3;
        b[at] = char(gdi::GetBValue(c));
        b[at + 1] = char(gdi::GetGValue(c));
        b[at + 2] = char(gdi::GetRValue(c));
      }
    WriteBytes("img/" + name, b);
  }
  void WriteSolid(const std::string& name, int w, int h, COLORREF c) {
    WritePicture(name, w, h, [c](int, int) { return c; });
  }

  // ---- the player ----
  // Opened modally over a stand-in for the title menu, which stays loaded
  // (so closing the player does not end the program).
  player::Form1& StartPlayer() {
    opener_ = &h.Make<forms::Window>("Form0");
    player_ = &h.Make<player::Form1>();
    h.Start(*opener_);
    h.Call([this] { player_->ShowModal(opener_); });
    return *player_;
  }
  // Replaces the name-entry double for one test; the other services stay.
  void AnswerHeroNames(player::HeroNameHook hook) {
    player::Services services = player::CurrentServices();
    services.ask_hero_name = std::move(hook);
    player::SetServices(std::move(services));
  }
  // Runs fn on the program's thread (the player's operations draw and pump).
  void OnProgram(std::function<void()> fn) { h.Call(std::move(fn)); }
  COLORREF StagePixel(int x, int y) { return gdi::GetPixel(player_->main.hDC(), x, y); }
  COLORREF TextPixel(int x, int y) { return gdi::GetPixel(player_->msg1.hDC(), x, y); }
  // Whether any pixel of msg1 within r is not white.
  bool TextInk(const forms::Rect& r) {
    for (int y = r.y; y < r.y + r.height; ++y)
      for (int x = r.x; x < r.x + r.width; ++x)
        if (TextPixel(x, y) != kWhite) return true;
    return false;
  }
  // The first point of `surface` whose presented pixel differs from its
  // backing image, or nullopt when the reader sees what it holds.
  std::optional<std::pair<int, int>> ScreenDiffers(forms::PictureBox& surface) {
    const forms::Rect at = surface.ClientRectInWindow();
    for (int y = 0; y < surface.scale_height(); ++y)
      for (int x = 0; x < surface.scale_width(); ++x) {
        const COLORREF c = gdi::GetPixel(surface.hDC(), x, y);
        const std::uint32_t rgb =
            std::uint32_t(gdi::GetRValue(c)) << 16 | std::uint32_t(gdi::GetGValue(c)) << 8 | gdi::GetBValue(c);
        if (h.backend().PresentedPixel(player_->native_id(), at.x + x, at.y + y) != rgb) return std::pair{x, y};
      }
    return std::nullopt;
  }
  bool Waiting() { return player_->is_loaded() && player_->lbl_Next.visible(); }
  bool RunUntilWaiting(backend::Millis timeout = 60000) {
    return h.RunUntil([this] { return Waiting(); }, timeout, "the ▼ marker");
  }

  // ---- the store ----
  std::string StoreFile() {
    std::ifstream in(io::SettingsFilePath(Module1::kAppName), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::u16string Stored(std::string_view key) {
    return io::GetSetting(Module1::kAppName, Module1::kSection, key, u"<missing>");
  }

  test_support::UiHarness h;
  FakeSettings* settings_dialog = nullptr;
  ProbeSound sound;
  std::vector<std::int16_t> hero_requests;
  forms::Window* opener_ = nullptr;
  player::Form1* player_ = nullptr;
  std::string root_, app_;
};

} // namespace player_test
