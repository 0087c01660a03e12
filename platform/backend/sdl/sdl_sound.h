// The SDL backend's sound, on SDL's own audio: one sound at a time, decoded
// whole into the device's layout and handed to the device's callback. The
// audio device is open only while a sound plays: it opens at a Play once the
// file has been read and decoded, and closes a little after the last sound
// ended (once the device has played out what it was given, so the end makes
// no click), with SDL's audio subsystem, which ends SDL's audio threads. The
// backend's wait calls CloseIfSilent when CloseDue() comes.
//
// Stop fades the sound out over a few milliseconds; a new sound cuts the one
// playing short, as the design's sound call does. A synchronous sound waits
// through the backend's Sleep. Synthesised speech plays on a second voice,
// mixed with the sound's: it is handed over from any thread into a mailbox,
// with an event that wakes the backend's wait, and started there
// (TakeSpeech), so the device is only ever opened and closed on one thread.
// A file that cannot be read or decoded, or no
// audio device: Play returns at once, with one line on standard error per
// file (and one for the device).
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "platform/backend/backend.h"
#include "platform/backend/sdl/sound_voice.h"
#include "platform/backend/sdl/wav_decoder.h"
#include "platform/media/sound.h"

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
  // What the device is asked for; SDL converts if the hardware differs.
  static constexpr DeviceLayout kLayout{44100, 2};

  explicit SdlSound(Backend& clock) : clock_(clock) {}
  ~SdlSound() override;
  SdlSound(const SdlSound&) = delete;
  SdlSound& operator=(const SdlSound&) = delete;

  void Play(const std::string& path, unsigned flags) override;
  void Stop() override;
  void SetVolume(int percent) override;
  void PlaySpeech(std::string wav) override;
  void StopSpeech() override;

  // Starts or stops the speech handed over since; the backend's wait calls it.
  void TakeSpeech();
  // Whether synthesised speech is heard now.
  bool speech_playing() const;

  // When CloseIfSilent should run next; kForever while the device is closed.
  Millis CloseDue() const { return close_due_; }
  // Closes the device when nothing plays; otherwise looks again a little later.
  void CloseIfSilent();
  bool device_open() const { return device_ != 0; }

  // What the device's callback sees, read under the device's lock.
  struct VoiceState {
    bool playing = false, fading = false;
    int gain = 0; // of SoundVoice::kUnity
  };
  VoiceState voice_state() const;

private:
  bool OpenDevice();
  void CloseDevice();
  void Halt();
  bool Playing() const;
  static void Fill(void* self, std::uint8_t* stream, int length);
  void ReportOnce(const std::string& where, const std::string& what, const std::string& why);

  Backend& clock_;
  std::uint32_t device_ = 0;   // SDL's id of the open device; 0 while closed
  bool device_failed_ = false; // the device could not be opened: no more tries
  int volume_ = 100;
  SoundVoice voice_;  // shared with the callback: only under the device's lock
  SoundVoice speech_; // the same
  // Speech handed over by another thread, not yet started: the WAV, or a stop.
  std::mutex mail_mutex_;
  std::optional<std::string> mail_wav_;
  bool mail_stop_ = false;
  Millis close_due_ = kForever;
  std::set<std::string> reported_;
};

} // namespace backend
