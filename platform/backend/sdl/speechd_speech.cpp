/*
 * Opens one speech-dispatcher connection on demand and sends it text to say. Available and Speak
 * go through Connect, while Cancel and the destructor act only on a connection already made.
 */
#include "platform/backend/sdl/speechd_speech.h"

#include <libspeechd.h>

#include <cstdlib>

#include "platform/diag/diagnostics.h"

namespace backend {
namespace {
SPDConnection* Of(void* c) { return static_cast<SPDConnection*>(c); }
} // namespace

SpeechdSpeech::~SpeechdSpeech() {
  if (connection_) spd_close(Of(connection_));
}

bool SpeechdSpeech::Connect() {
  if (tried_) return connection_ != nullptr;
  // Set before the attempt, so a failed one is reported once and not repeated at each Speak.
  tried_ = true;
  char* error = nullptr;
  SPDConnection* c = spd_open2("lumina_nocturne", "main", nullptr, SPD_MODE_SINGLE, nullptr, 1, &error);
  connection_ = c;
  if (!c) {
    diag::Report("speech", "no speech service", error ? error : "speech-dispatcher did not answer");
    std::free(error);
    return false;
  }
  // A refused language is only reported; the connection stays in use.
  if (spd_set_language(c, "ja") != 0) diag::Report("speech", "Japanese is not available", "the default voice speaks");
  return true;
}

bool SpeechdSpeech::Available() { return Connect(); }

void SpeechdSpeech::Speak(const std::string& utf8) {
  if (utf8.empty() || !Connect()) return;
  spd_say(Of(connection_), SPD_TEXT, utf8.c_str());
}

void SpeechdSpeech::Cancel() {
  if (connection_) spd_cancel(Of(connection_));
}

} // namespace backend
