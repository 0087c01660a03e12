/*
 * Drives libspeechd's blocking calls for the speech worker, keeping the connection as an untyped
 * pointer beside a copy of its socket number. Connect has to succeed before Say or Silence, which
 * use the pointer unchecked. The lock covers only the socket number, so Abort can break into a
 * call that is still blocked on another thread.
 */
#include "platform/backend/sdl/speechd_speech.h"

#include <libspeechd.h>
#include <sys/socket.h>

#include <cstdlib>

namespace backend {
namespace {
SPDConnection* Of(void* c) { return static_cast<SPDConnection*>(c); }
} // namespace

SpeechdEngine::~SpeechdEngine() { Close(); }

bool SpeechdEngine::Connect(std::string* why, std::string* remark) {
  char* error = nullptr;
  // The null address means the default one, and the 1 lets the library start the service itself.
  SPDConnection* c = spd_open2("lumina_nocturne", "main", nullptr, SPD_MODE_SINGLE, nullptr, 1, &error);
  if (!c) {
    *why = error ? error : "speech-dispatcher did not answer";
    std::free(error);
    return false;
  }
  connection_ = c;
  {
    const std::lock_guard<std::mutex> l(socket_lock_);
    socket_ = c->socket;
  }
  if (spd_set_language(c, "ja") != 0) *remark = "Japanese is not available: the default voice speaks";
  return true;
}

bool SpeechdEngine::Say(const std::string& utf8, const std::function<bool()>& /*cancelled*/, int* heard_ms,
                        std::string* why) {
  *heard_ms = 0; // the service queues it
  if (spd_say(Of(connection_), SPD_TEXT, utf8.c_str()) >= 0) return true;
  *why = "speech-dispatcher refused a message";
  return false;
}

bool SpeechdEngine::Silence(std::string* why) {
  if (spd_cancel(Of(connection_)) == 0) return true;
  *why = "speech-dispatcher refused to cancel";
  return false;
}

void SpeechdEngine::Close() {
  {
    // The number is forgotten before spd_close gives the descriptor back, since the system may
    // reuse it at once and Abort would then shut down something else.
    const std::lock_guard<std::mutex> l(socket_lock_);
    socket_ = -1;
  }
  if (connection_) spd_close(Of(connection_));
  connection_ = nullptr;
}

void SpeechdEngine::Abort() {
  const std::lock_guard<std::mutex> l(socket_lock_);
  if (socket_ >= 0) shutdown(socket_, SHUT_RDWR);
}

} // namespace backend
