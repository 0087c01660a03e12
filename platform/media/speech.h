// The speech service: reads text aloud for players who cannot read the
// screen. Speak queues after what is being said; Cancel silences it all.
// No call waits on the service: one that is slow to answer is given up.
#pragma once

#include <string>

namespace media {

class SpeechService {
public:
  enum class State {
    Reaching, // being reached: it may yet turn out Missing or GivenUp
    Ready,
    Missing, // there is none
    GivenUp, // it stopped answering; given up for the rest of the run
  };

  virtual ~SpeechService() = default;
  // Whether anything can speak, as far as is known now: false once Missing
  // or GivenUp; then Speak does nothing. The first call starts reaching it.
  virtual bool Available() = 0;
  // UTF-8 text, said after what was queued before.
  virtual void Speak(const std::string& utf8) = 0;
  // Stops what is being said and drops what is queued.
  virtual void Cancel() = 0;
  virtual State state() { return Available() ? State::Ready : State::Missing; }
};

// Says nothing: where no speech service was set up.
class NoSpeech : public SpeechService {
public:
  bool Available() override { return false; }
  void Speak(const std::string&) override {}
  void Cancel() override {}
};

} // namespace media
