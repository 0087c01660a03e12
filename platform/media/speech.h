// The speech service: reads text aloud for players who cannot read the
// screen. Speak queues after what is being said; Cancel silences it all.
#pragma once

#include <string>

namespace media {

class SpeechService {
public:
  virtual ~SpeechService() = default;
  // Whether anything can speak at all; false: Speak does nothing.
  virtual bool Available() = 0;
  // UTF-8 text, said after what was queued before.
  virtual void Speak(const std::string& utf8) = 0;
  // Stops what is being said and drops what is queued.
  virtual void Cancel() = 0;
};

// Says nothing: where no speech service was set up.
class NoSpeech : public SpeechService {
public:
  bool Available() override { return false; }
  void Speak(const std::string&) override {}
  void Cancel() override {}
};

} // namespace media
