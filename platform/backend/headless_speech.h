// For the headless backend: a speech service that records what it was told
// to say and when, in virtual time, so tests can check what a player who
// cannot see the screen would hear.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/media/speech.h"

namespace backend {

class HeadlessSpeech : public media::SpeechService {
public:
  struct Said {
    std::int64_t at = 0; // the backend's virtual time
    std::string text;    // UTF-8
  };

  explicit HeadlessSpeech(std::function<std::int64_t()> now) : now_(std::move(now)) {}

  bool Available() override { return available_; }
  void Speak(const std::string& utf8) override;
  void Cancel() override { ++cancels_; }

  // A machine without a speech service: Available() false, nothing recorded.
  void set_available(bool on) { available_ = on; }
  const std::vector<Said>& said() const { return said_; }
  int cancels() const { return cancels_; }
  void Clear() {
    said_.clear();
    cancels_ = 0;
  }

private:
  std::function<std::int64_t()> now_;
  bool available_ = true;
  std::vector<Said> said_;
  int cancels_ = 0;
};

} // namespace backend
