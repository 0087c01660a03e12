// Speech served off the user-interface thread. The calls of the speech
// service only queue work for a worker thread of the queue's own, which
// reaches the service, speaks, silences and leaves it through a
// SpeechEngine, whose calls may block. An engine call that takes longer
// than the engine's answer time gives the service up for the run: the
// queue drops what was queued, says so once and is no longer Available().
// Problems are reported on the caller's thread, at its next call.
//
// A worker stuck inside the engine is never waited for. A watchdog thread
// (it only ever waits on the queue's own lock) asks the engine to abort the
// call that overran: the engine shuts its connection down, which ends a
// blocked read. The destructor aborts a call under way (a worker between
// calls leaves the service at once), gives the worker a moment to end, and
// leaves it detached, holding its own share of the queue's state, where even
// that does not end it (a connection that is still being opened has no
// descriptor to shut down yet).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/media/speech.h"

namespace backend {

// What a speech service does, each call blocking until it is done; run only
// on a SpeechQueue's worker, except Abort.
class SpeechEngine {
public:
  virtual ~SpeechEngine() = default;
  // Reaches the service; false, with why, where there is none. A remark
  // left on success (a voice that is missing...) is reported once.
  virtual bool Connect(std::string* why, std::string* remark) = 0;
  // Says text after what was said before. Returns once the service has it,
  // with how long from now it is heard, before the next may start (0: the
  // service queues it by itself); false, with why, when the service failed.
  // `cancelled` turns true when the reader moved on meanwhile.
  virtual bool Say(const std::string& utf8, const std::function<bool()>& cancelled, int* heard_ms,
                   std::string* why) = 0;
  // Silences what is being said.
  virtual bool Silence(std::string* why) = 0;
  // Leaves the service, at the end, whatever happened before (also after
  // an Abort, once the call it ended returned); harmless where no
  // connection was made.
  virtual void Close() {}
  // From another thread: the call under way returns soon, failed. The
  // engine is used for nothing after it.
  virtual void Abort() {}
  // How long one call may take before the service is given up.
  virtual int answer_ms() const { return 1000; }
};

class SpeechQueue final : public media::SpeechService {
public:
  // How long the destructor waits for the worker before it leaves it behind
  // (twice, aborting the engine in between, for one that was between calls).
  static constexpr int kEndWaitMs = 100;

  // `where` begins the lines that report problems.
  explicit SpeechQueue(std::unique_ptr<SpeechEngine> engine, std::string where = "speech");
  ~SpeechQueue() override;
  SpeechQueue(const SpeechQueue&) = delete;
  SpeechQueue& operator=(const SpeechQueue&) = delete;

  bool Available() override;
  void Speak(const std::string& utf8) override;
  void Cancel() override;
  State state() override;

  struct Shared; // the state the threads share

private:
  void Start();
  State ReportNews();

  std::string where_;
  std::shared_ptr<Shared> shared_;
  std::thread worker_, watchdog_;
  bool started_ = false;
};

} // namespace backend
