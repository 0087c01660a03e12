// The SDL backend's sound, over SDL2_mixer. The audio device is open only
// while a sound plays: it opens at a Play and closes a little after the last
// sound ended (once the device has played out what it was given, so the end
// makes no click), which ends SDL's audio threads. The backend's wait calls
// CloseIfSilent when CloseDue() comes.
//
// Stop fades the sound out over a few milliseconds; a new sound cuts the one
// playing short, as the design's sound call does. A synchronous sound waits
// through the backend's Sleep. A file that cannot be read or decoded, or no
// audio device: Play returns at once, with one line on standard error per
// file (and one for the device).
#pragma once

#include <set>
#include <string>

#include "platform/backend/backend.h"
#include "platform/media/sound.h"

struct Mix_Chunk;

namespace backend {

class SdlSound final : public media::SoundService {
public:
  // How long the device stays open after the last sound: what it holds plays
  // out, and a sound that follows soon finds it still open.
  static constexpr Millis kDrainMs = 250;
  // The most one sound may take decoded, at the device's rate (about 25
  // minutes of CD-quality stereo); past it the sound is skipped like a
  // missing one.
  static constexpr unsigned kDecodedSoundBytes = 256u << 20;
  // Stop fades the sound out over this long.
  static constexpr int kStopFadeMs = 15;

  explicit SdlSound(Backend& clock) : clock_(clock) {}
  ~SdlSound() override;
  SdlSound(const SdlSound&) = delete;
  SdlSound& operator=(const SdlSound&) = delete;

  void Play(const std::string& path, unsigned flags) override;
  void Stop() override;
  void SetVolume(int percent) override;

  // When CloseIfSilent should run next; kForever while the device is closed.
  Millis CloseDue() const { return close_due_; }
  // Closes the device when nothing plays; otherwise looks again a little later.
  void CloseIfSilent();
  bool device_open() const { return open_; }

private:
  bool OpenDevice();
  void CloseDevice();
  void HaltAll();
  long long BytesPerSecond() const;
  int LengthMs(const Mix_Chunk* chunk) const;
  static std::string TooLong();
  void ReportOnce(const std::string& where, const std::string& what, const std::string& why);

  Backend& clock_;
  bool open_ = false;
  bool device_failed_ = false; // the device could not be opened: no more tries
  int frequency_ = 0, channels_ = 0;
  unsigned short format_ = 0;
  int volume_ = 100;
  Mix_Chunk* current_ = nullptr; // the asynchronous sound, which may still play
  Millis close_due_ = kForever;
  std::set<std::string> reported_;
};

} // namespace backend
