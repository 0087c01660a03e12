// The sound service: plays a waveform-audio file by path, synchronously or
// asynchronously, one sound at a time (a new sound stops the one playing).
// Each backend supplies one (Backend::Sound()): SDL's audio device on SDL, a recording
// double on the headless backend's virtual clock.
#pragma once

#include <string>
#include <string_view>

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

  // Synthesised speech, on a voice of its own beside the sound (neither cuts
  // the other short) and at the same volume: a waveform-audio file's bytes,
  // cutting short the speech before. Unlike the calls above these two may
  // come from any thread: a speech engine's own.
  virtual void PlaySpeech(std::string /*wav*/) {}
  virtual void StopSpeech() {}
};

// The length of a WAV file in milliseconds (from its header), 0 when the
// file is missing, no regular file, or no WAV. Reads only the chunk headers.
int WavDurationMs(const std::string& path);
// The same for a WAV file's bytes in memory.
int WavDurationMsOf(std::string_view bytes);

} // namespace media
