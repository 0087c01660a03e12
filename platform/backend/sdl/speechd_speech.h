// Speech through speech-dispatcher (libspeechd), in Japanese: the blocking
// calls, for a backend::SpeechQueue's worker. Messages are sent at the text
// priority, which the service queues after one another. The connection is
// made at the first use, not at start: a player who never turns
// self-voicing on never starts the speech server.
#pragma once

#include <mutex>

#include "platform/backend/speech_queue.h"

namespace backend {

class SpeechdEngine final : public backend::SpeechEngine {
public:
  SpeechdEngine() = default;
  ~SpeechdEngine() override;
  SpeechdEngine(const SpeechdEngine&) = delete;
  SpeechdEngine& operator=(const SpeechdEngine&) = delete;

  bool Connect(std::string* why, std::string* remark) override;
  bool Say(const std::string& utf8, const std::function<bool()>& cancelled, int* heard_ms, std::string* why) override;
  bool Silence(std::string* why) override;
  void Close() override;
  // Shuts the connection's socket down: a read waiting for the service ends.
  void Abort() override;

private:
  // An SPDConnection (an unnamed struct in libspeechd, so not declarable here).
  void* connection_ = nullptr;
  std::mutex socket_lock_; // Abort against Close: never a descriptor already closed
  int socket_ = -1;
};

} // namespace backend
