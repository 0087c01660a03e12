// The headless backend's sound: plays nothing, records every call with the
// virtual time it came at, and lets a synchronous sound take its WAV's
// length of virtual time (through the backend's Sleep, so the test's idle
// hook runs as it would during any other wait).
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/media/sound.h"

namespace backend {

class HeadlessSound final : public media::SoundService {
public:
  struct Call {
    enum class Kind { Play, Stop, SetVolume };
    Kind kind = Kind::Play;
    Millis at = 0;    // virtual time of the call
    std::string path; // Play
    unsigned flags = 0;
    int duration_ms = 0; // Play: the WAV's length, 0 for a missing file
    int volume = 0;      // SetVolume: the percentage asked for
  };

  explicit HeadlessSound(Backend& clock) : clock_(clock) {}

  void Play(const std::string& path, unsigned flags) override;
  void Stop() override;
  void SetVolume(int percent) override;
  // Recorded, from any thread; the virtual clock is the program thread's,
  // so these carry no time.
  void PlaySpeech(std::string wav) override;
  void StopSpeech() override;

  // Every call, in order.
  const std::vector<Call>& calls() const { return calls_; }
  // Only the Play calls.
  std::vector<Call> plays() const;
  void Clear() { calls_.clear(); }

  // A sound is heard now: an asynchronous one that has neither ended on the
  // virtual clock nor been stopped or replaced.
  bool playing() const { return clock_.Now() < playing_until_; }
  int volume() const { return volume_; }

  // The synthesised speech handed over, in order, and how many stops came.
  std::vector<std::string> speech_played() const;
  int speech_stops() const;

private:
  Backend& clock_;
  std::vector<Call> calls_;
  Millis playing_until_ = 0;
  int volume_ = 100;
  mutable std::mutex speech_mutex_;
  std::vector<std::string> speech_played_;
  int speech_stops_ = 0;
};

} // namespace backend
