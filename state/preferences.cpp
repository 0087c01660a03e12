/*
 * Preferences pass between typed values and text in the settings store, one key each. Reading
 * gives every value a range and a fallback, so a full set always comes back; each write stores a
 * single key and hands the outcome to TellSaveResult.
 */
#include "state/preferences.h"

#include <algorithm>

#include "platform/io/settings.h"
#include "state/module1.h"
#include "state/save_notice.h"

namespace Module1 {
namespace {

// A missing key reads as empty text, which is no number and so takes the fallback.
std::u16string Read(std::string_view key) { return io::GetSetting(kAppName, kPreferencesSection, key, u""); }
void Write(std::string_view key, std::int16_t value) {
  TellSaveResult(io::SaveSetting(kAppName, kPreferencesSection, key, NumberText(value)));
}

} // namespace

Preferences ReadPreferences() {
  Preferences p;
  p.fullscreen = ReadStoredNumber(Read(kKeyFullscreen), 0, 1, 0) == 1;
  p.volume = ReadStoredNumber(Read(kKeyVolume), 0, 100, kDefaultVolume);
  p.self_voicing = ReadStoredNumber(Read(kKeySelfVoicing), 0, 1, 0) == 1;
  p.whole_message_on_key = ReadStoredNumber(Read(kKeyWholeMessage), 0, 1, 0) == 1;
  p.skip_read_only = ReadStoredNumber(Read(kKeySkipReadOnly), 0, 1, 0) == 1;
  return p;
}

void WriteFullscreen(bool on) { Write(kKeyFullscreen, on ? 1 : 0); }
// Clamping comes before narrowing to 16 bits: 70000 becomes 100, where narrowing first would give
// 4464.
void WriteVolume(int percent) { Write(kKeyVolume, std::int16_t(std::clamp(percent, 0, 100))); }
void WriteSelfVoicing(bool on) { Write(kKeySelfVoicing, on ? 1 : 0); }
void WriteWholeMessageOnKey(bool on) { Write(kKeyWholeMessage, on ? 1 : 0); }
void WriteSkipReadOnly(bool on) { Write(kKeySkipReadOnly, on ? 1 : 0); }

} // namespace Module1
