// The sound service: plays a waveform-audio file by path, synchronously or
// asynchronously, one sound at a time (a new sound stops the one playing).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace media {

inline constexpr unsigned SND_SYNC = 0;
inline constexpr unsigned SND_ASYNC = 1;

class SoundService {
public:
  virtual ~SoundService() = default;
  // path is a file-system path. SND_SYNC returns when the sound has ended;
  // SND_ASYNC returns at once. A sound that cannot be played is skipped.
  virtual void Play(const std::string& path, unsigned flags) = 0;
  // Ends the sound playing, if any (a synchronous Play returns at once).
  virtual void Stop() {}
  // 0 (silent) to 100 (as recorded); applies to the sound playing and later ones.
  virtual void SetVolume(int /*percent*/) {}
};

// The length of a WAV file in milliseconds (from its header), 0 when the
// file is missing or is no WAV.
int WavDurationMs(const std::string& path);

// The real thing, over SDL2_mixer. The audio device is opened at the first
// Play. A synchronous sound waits by calling sleep(ms) in small steps (the
// backend's sleep; SDL_Delay when none is given) until it has ended. A missing
// file or no audio device: Play returns at once, with one line on stderr the
// first time.
class MixerSound : public SoundService {
public:
  explicit MixerSound(std::function<void(int ms)> sleep = {});
  ~MixerSound() override;
  MixerSound(const MixerSound&) = delete;
  MixerSound& operator=(const MixerSound&) = delete;

  void Play(const std::string& path, unsigned flags) override;

private:
  struct State;
  std::unique_ptr<State> state_;
};

// For the headless backend: records each call, and lets a synchronous sound
// take the WAV's length of virtual time through advance(ms).
class RecordingSound : public SoundService {
public:
  struct Call {
    std::string path;
    unsigned flags = 0;
    int duration_ms = 0; // the WAV's length, 0 for a missing file
  };

  explicit RecordingSound(std::function<void(int ms)> advance = {});
  void Play(const std::string& path, unsigned flags) override;

  const std::vector<Call>& calls() const { return calls_; }
  void Clear() { calls_.clear(); }

private:
  std::function<void(int ms)> advance_;
  std::vector<Call> calls_;
};

} // namespace media
