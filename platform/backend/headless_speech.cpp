/*
 * Keeps an utterance with its time only while speech is available.
 */
#include "platform/backend/headless_speech.h"

namespace backend {

void HeadlessSpeech::Speak(const std::string& utf8) {
  if (available_) said_.push_back({now_(), utf8});
}

} // namespace backend
