#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/entries/common.h"
#include "fuzz/entries/entries.h"
#include "platform/io/settings.h"
#include "state/module1.h"

namespace fuzz_entry {
namespace {

namespace fs = std::filesystem;

const std::string_view kKeys[] = {Module1::kKeyChapterNo,    Module1::kKeyCharaNm,     Module1::kKeyCharaNm2,
                                  Module1::kKeyMessageSpeed, Module1::kKeyMessageType, Module1::kKeyMessageTimer,
                                  Module1::kKeySoundUse};
constexpr std::u16string_view kAbsent = u"\uFFFF<absent>";

std::u16string Stored(std::string_view key) {
  return io::GetSetting(Module1::kAppName, Module1::kSection, key, kAbsent);
}

// One line, control characters and what is no text shown as escapes.
std::string Shown(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) {
    if (c >= 0x20 && c < 0x7F) {
      out += char(c);
    } else {
      char hex[12];
      std::snprintf(hex, sizeof hex, "\\u%04X", unsigned(c));
      out += hex;
    }
  }
  return out;
}

} // namespace

void SettingsFile(const std::uint8_t* data, std::size_t size) {
  static const std::string folder = [] {
    const std::string f = TemporaryFolder("settings");
    io::SetSettingsFolder(f);
    return f;
  }();
  const fs::path app = fs::path(folder) / std::string(Module1::kAppName);
  std::error_code ec;
  fs::remove_all(app, ec); // what the last input left, moved-aside copies included
  fs::create_directories(app);
  const std::string file = io::SettingsFilePath(Module1::kAppName);
  {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }

  // What the program reads at start: every value within its range.
  Module1::LoadSettings();
  const std::int16_t chapter = Module1::ReadChapterNo();
  Check(chapter >= 0 && chapter <= 5, "Chapter_no read outside 0..5");
  Check(Module1::message_speed >= 0 && Module1::message_speed <= 3, "message_speed outside 0..3");
  Check(Module1::message_type == 0 || Module1::message_type == 1, "message_type neither 0 nor 1");
  Check(Module1::message_timer >= 1 && Module1::message_timer <= 10, "message_timer outside 1..10");
  Check(Module1::sound_use == 0 || Module1::sound_use == 1, "sound_use neither 0 nor 1");

  // A write replaces its one value and keeps every other: read them all,
  // store an awkward name, read them again.
  std::u16string before[std::size(kKeys)];
  for (std::size_t i = 0; i < std::size(kKeys); ++i) before[i] = Stored(kKeys[i]);
  // Outer blanks, escapes, NUL, a lone surrogate, line ends, key-file syntax.
  const char16_t awkward[] = {u' ',   u'\\', u'n', 0,     u'=',  u'[',  u'x', u']',
                              0xD800, u';',  u'#', u'\r', u'\n', u'名', u' '};
  const std::u16string name(awkward, std::size(awkward));
  io::SaveSetting(Module1::kAppName, Module1::kSection, Module1::kKeyCharaNm, name);
  for (std::size_t i = 0; i < std::size(kKeys); ++i) {
    const std::u16string after = Stored(kKeys[i]);
    if (kKeys[i] == Module1::kKeyCharaNm) {
      Check(after == name, "a stored name did not come back unchanged");
    } else {
      Check(after == before[i], "writing Chara_nm changed " + std::string(kKeys[i]) + " from \"" + Shown(before[i]) +
                                    "\" to \"" + Shown(after) + "\"");
    }
  }
}

} // namespace fuzz_entry
