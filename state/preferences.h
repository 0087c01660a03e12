// The player's own preferences beyond the game's settings: fullscreen,
// volume, self-voicing. They live in the store's group "preferences", so the
// "setting" group stays exactly as the game writes it.
#pragma once

#include <string_view>

namespace Module1 {

inline constexpr std::string_view kPreferencesSection = "preferences";
inline constexpr std::string_view kKeyFullscreen = "Fullscreen";
inline constexpr std::string_view kKeyVolume = "Volume";
inline constexpr std::string_view kKeySelfVoicing = "Self_voicing";
// A key or click while a message is typed shows the whole message.
inline constexpr std::string_view kKeyWholeMessage = "Whole_message_on_key";
// Skip stops at the first message never shown before.
inline constexpr std::string_view kKeySkipReadOnly = "Skip_read_only";

inline constexpr int kDefaultVolume = 100; // percent, 0 to 100 in steps of 10

struct Preferences {
  bool fullscreen = false;
  int volume = kDefaultVolume;
  bool self_voicing = false;
  bool whole_message_on_key = false;
  bool skip_read_only = false;
};

// Read from the store at each call; values out of range read as the nearest
// allowed one, text that is no number as the default.
Preferences ReadPreferences();
void WriteFullscreen(bool on);
void WriteVolume(int percent); // held to 0..100
void WriteSelfVoicing(bool on);
void WriteWholeMessageOnKey(bool on);
void WriteSkipReadOnly(bool on);

} // namespace Module1
