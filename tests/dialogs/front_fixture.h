// The front end under test: a temporary application folder (the build's
// artwork linked in, dat/ written by the test), a settings store in a
// temporary folder, the real dialogs wired into the player, a recording
// sound service, and the UI harness on the virtual clock.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/form2.h"
#include "dialogs/install.h"
#include "platform/backend/headless_sound.h"
#include "platform/codepage/cp932.h"
#include "platform/forms/forms.h"
#include "platform/io/paths.h"
#include "platform/io/settings.h"
#include "platform/io/utf.h"
#include "player/services.h"
#include "state/module1.h"
#include "tests/support/fresh_process.h"
#include "tests/support/ui_harness.h"

namespace front_test {

namespace fs = std::filesystem;

class FrontFixture : public ::testing::Test {
protected:
  void SetUp() override {
    test_support::ResetToFreshProcess();
    char pattern[] = "/tmp/front_test_XXXXXX";
    root_ = mkdtemp(pattern);
    app_ = root_ + "/app";
    fs::create_directories(app_ + "/dat");
    std::error_code ec;
    fs::create_directory_symlink(LN_APP_DIR "/art", app_ + "/art", ec);
    io::SetAppFolder(app_);
    io::SetSettingsFolder(root_ + "/config");
    settings = &h.Make<dialogs::Form2>();
    player::SetServices(dialogs::PlayerServices(*settings, &sound));
  }
  void TearDown() override {
    h.Stop();
    test_support::ResetToFreshProcess();
    fs::remove_all(root_);
  }

  // ---- the store ----
  void Store(std::string_view key, std::u16string_view value) {
    io::SaveSetting(Module1::kAppName, Module1::kSection, key, value);
  }
  std::u16string Stored(std::string_view key) {
    return io::GetSetting(Module1::kAppName, Module1::kSection, key, u"<missing>");
  }

  // ---- the story ----
  // Code page 932, CR LF after every line.
  void WriteChapter(int n, std::initializer_list<std::u16string_view> lines) {
    std::string bytes;
    for (std::u16string_view l : lines) bytes += codepage::Encode932(l) + "\r\n";
    std::ofstream(app_ + "/dat/s0" + std::to_string(n), std::ios::binary) << bytes;
  }

  // ---- windows ----
  // A loaded window that stands for the opener, so that closing the window
  // under test does not end the program.
  forms::Window& StartOpener() {
    forms::Window& opener = h.Make<forms::Window>("Opener");
    h.Start(opener);
    return opener;
  }
  bool Open(std::string_view name) { return h.FindWindow(name) != nullptr; }
  bool RunUntilOpen(std::string_view name, backend::Millis timeout = 60000) {
    return h.RunUntil([this, name] { return Open(name); }, timeout, name);
  }
  bool RunUntilClosed(std::string_view name, backend::Millis timeout = 60000) {
    return h.RunUntil([this, name] { return !Open(name); }, timeout, name);
  }

  test_support::UiHarness h;
  dialogs::Form2* settings = nullptr;
  backend::HeadlessSound& sound = h.backend().sound();
  std::string root_, app_;
};

} // namespace front_test
