// The SDL backend's sound, on SDL's own audio: one sound at a time, decoded
// whole into the device's layout and handed to the device's callback. The
// audio device is open only while a sound plays: it opens at a Play once the
// file has been read and decoded, and closes a little after the last sound
// ended (once the device has played out what it was given, so the end makes
// no click), with SDL's audio subsystem, which ends SDL's audio threads. The
// backend's wait calls CloseIfSilent when CloseDue() comes.
//
// Opening and closing talk to the sound server and can take tens of
// milliseconds, so they run on a thread of the sound's own, which lives
// only while there is one to do: the program's thread asks for the device
// open or closed and goes on. Every SDL audio call is made there; the
// voices are shared with the device's callback under a lock of ours.
//
// Stop fades the sound out over a few milliseconds; a new sound cuts the one
// playing short, as the design's sound call does. A synchronous sound waits
// through the backend's Sleep. Synthesised speech plays on a second voice,
// mixed with the sound's: it is handed over from any thread into a mailbox,
// with an event that wakes the backend's wait, and started there
// (TakeSpeech). A file that cannot be read or decoded, or no audio device:
// Play returns at once, with one line on standard error per file (and one
// for the device).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "platform/backend/backend.h"
#include "platform/backend/sdl/audio_device.h"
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

  // How long a synchronous sound waits for the device to open before it
  // gives the device up as missing.
  static constexpr int kOpenWaitMs = 2000;

  explicit SdlSound(Backend& clock, std::unique_ptr<AudioDevice> device = MakeSdlAudioDevice());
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
  // Has the device closed when nothing plays; otherwise looks again a little
  // later. Returns at once: the close happens on the sound's own thread.
  void CloseIfSilent();
  // The device as it is now: it opens and closes a moment after it is asked.
  bool device_open() const { return open_; }
  // Another device in place of SDL's, while none is open: for tests.
  void UseDevice(std::unique_ptr<AudioDevice> device) { device_ = std::move(device); }
  // Waits up to `ms` real milliseconds until the device is as last asked,
  // open or closed; false if it is not by then.
  bool WaitForDevice(int ms);

  // What the device's callback sees, read under the voices' lock.
  struct VoiceState {
    bool playing = false, fading = false;
    int gain = 0; // of SoundVoice::kUnity
  };
  VoiceState voice_state() const;

private:
  // Asks for the device open or closed; false when it is known to be missing.
  bool AskForDevice(bool open);
  // The sound's own thread: opens or closes the device until it is as asked.
  void ServeDevice();
  // Says on this thread what the device's thread found.
  void ReportDeviceFailure();
  void Halt();
  bool Playing() const;
  static void Fill(void* self, std::uint8_t* stream, int length);
  void ReportOnce(const std::string& where, const std::string& what, const std::string& why);

  Backend& clock_;
  std::unique_ptr<AudioDevice> device_;
  // Between this thread and the device's: what is asked, what is.
  mutable std::mutex device_mutex_;
  std::condition_variable device_settled_;
  bool want_open_ = false;
  bool serving_ = false;               // the device's thread runs
  std::optional<std::string> failure_; // found there, not yet said here
  std::thread server_;
  std::atomic<bool> open_{false};
  std::atomic<bool> device_failed_{false}; // could not be opened: no more tries
  int volume_ = 100;
  // Shared with the callback: only under voices_mutex_.
  mutable std::mutex voices_mutex_;
  SoundVoice voice_;
  SoundVoice speech_;
  // Speech handed over by another thread, not yet started: the WAV, or a stop.
  std::mutex mail_mutex_;
  std::optional<std::string> mail_wav_;
  bool mail_stop_ = false;
  Millis close_due_ = kForever;
  std::set<std::string> reported_;
};

} // namespace backend
