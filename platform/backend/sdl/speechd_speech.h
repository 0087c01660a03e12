// Speech through speech-dispatcher (libspeechd), in Japanese. The
// connection is made at the first use, not at start: a player who never
// turns self-voicing on never starts the speech server.
#pragma once

#include "platform/media/speech.h"

namespace backend {

class SpeechdSpeech : public media::SpeechService {
public:
  SpeechdSpeech() = default;
  ~SpeechdSpeech() override;
  SpeechdSpeech(const SpeechdSpeech&) = delete;
  SpeechdSpeech& operator=(const SpeechdSpeech&) = delete;

  bool Available() override;
  void Speak(const std::string& utf8) override;
  void Cancel() override;

private:
  bool Connect(); // once; false ever after when it failed
  // An SPDConnection (an unnamed struct in libspeechd, so not declarable here).
  void* connection_ = nullptr;
  bool tried_ = false;
};

} // namespace backend
