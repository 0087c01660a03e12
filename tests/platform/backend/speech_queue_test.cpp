// The speech queue on engines of the test's own: the order of the work, the
// reader moving on, and a service that fails, stops answering or will not
// let go. Times are real: the engine runs on the queue's own thread.
#include "platform/backend/speech_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/diag/diagnostics.h"

namespace backend {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;
using State = media::SpeechService::State;

// Records each call; "hold" is said only once Release() is called (or, with
// hold_forever, never: Abort lets it go unless stubborn).
class TestEngine : public SpeechEngine {
public:
  struct Log {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::string> calls;
    bool released = false, aborted = false;
  };
  explicit TestEngine(std::shared_ptr<Log> log) : log_(std::move(log)) {}

  bool connects = true;
  int heard_ms = 0;
  int answer = 1000;
  bool stubborn = false; // Abort does not end a held call

  bool Connect(std::string* why, std::string*) override {
    Note("connect");
    if (!connects) *why = "nobody listens";
    return connects;
  }
  bool Say(const std::string& text, const std::function<bool()>&, int* heard, std::string*) override {
    Note(text);
    if (text == "hold") {
      std::unique_lock<std::mutex> l(log_->lock);
      log_->changed.wait(l, [&] { return log_->released || (log_->aborted && !stubborn); });
      if (log_->aborted) return false;
    }
    *heard = heard_ms;
    return true;
  }
  bool Silence(std::string*) override {
    Note("silence");
    return true;
  }
  void Close() override { Note("close"); }
  void Abort() override {
    const std::lock_guard<std::mutex> l(log_->lock);
    log_->aborted = true;
    log_->changed.notify_all();
  }
  int answer_ms() const override { return answer; }

private:
  void Note(const std::string& call) {
    const std::lock_guard<std::mutex> l(log_->lock);
    log_->calls.push_back(call);
    log_->changed.notify_all();
  }
  std::shared_ptr<Log> log_;
};

class SpeechQueueTest : public ::testing::Test {
protected:
  void SetUp() override {
    diag::SetSink([this](const std::string& line) {
      const std::lock_guard<std::mutex> l(lines_lock);
      lines.push_back(line);
    });
  }
  void TearDown() override { diag::SetSink({}); }
  // The engine, kept by the queue; set it up before Make().
  TestEngine& engine() { return *pending_; }
  std::unique_ptr<SpeechQueue> Make() { return std::make_unique<SpeechQueue>(std::move(pending_)); }
  // Waits (5 s at most) until the engine has made `count` calls.
  std::vector<std::string> CallsOnce(std::size_t count) {
    std::unique_lock<std::mutex> l(log->lock);
    log->changed.wait_for(l, std::chrono::seconds(5), [&] { return log->calls.size() >= count; });
    return log->calls;
  }
  // The watchdog aborts just after it gives up: waits (5 s at most) for it.
  bool AbortedOnce() {
    std::unique_lock<std::mutex> l(log->lock);
    return log->changed.wait_for(l, std::chrono::seconds(5), [&] { return log->aborted; });
  }
  void Release() {
    const std::lock_guard<std::mutex> l(log->lock);
    log->released = true;
    log->changed.notify_all();
  }
  static long Since(steady_clock::time_point start) {
    return long(std::chrono::duration_cast<milliseconds>(steady_clock::now() - start).count());
  }

  std::shared_ptr<TestEngine::Log> log = std::make_shared<TestEngine::Log>();
  std::unique_ptr<TestEngine> pending_ = std::make_unique<TestEngine>(log);
  std::mutex lines_lock;
  std::vector<std::string> lines;
};

TEST_F(SpeechQueueTest, SaysInOrderAndCancelDropsWhatWasNotSaidYet) {
  auto queue = Make();
  EXPECT_TRUE(queue->Available());
  queue->Speak("hold");
  queue->Speak("dropped");
  ASSERT_EQ(CallsOnce(2).back(), "hold");
  queue->Cancel();
  queue->Speak("after");
  Release();
  EXPECT_EQ(CallsOnce(4), (std::vector<std::string>{"connect", "hold", "silence", "after"}));
  EXPECT_EQ(queue->state(), State::Ready);
  queue.reset();
  EXPECT_EQ(log->calls.back(), "close") << "the service is left as the queue ends";
  EXPECT_TRUE(lines.empty());
}

TEST_F(SpeechQueueTest, TheNextWaitsUntilTheOneBeforeIsHeardUnlessTheReaderMovesOn) {
  engine().heard_ms = 300;
  auto queue = Make();
  const auto start = steady_clock::now();
  queue->Speak("first");
  queue->Speak("second");
  ASSERT_EQ(CallsOnce(3).back(), "second");
  EXPECT_GE(Since(start), 300) << "second started before first was heard";
  // The reader moves on while second is heard: silenced at once.
  const auto cancelled_at = steady_clock::now();
  queue->Speak("third");
  queue->Cancel();
  ASSERT_EQ(CallsOnce(4).back(), "silence");
  EXPECT_LT(Since(cancelled_at), 200);
  EXPECT_EQ(log->calls.size(), 4u) << "third was dropped";
}

TEST_F(SpeechQueueTest, NoServiceIsSaidOnceAndSpeaksNothing) {
  engine().connects = false;
  auto queue = Make();
  queue->Available(); // starts reaching it
  ASSERT_EQ(CallsOnce(2).size(), 2u) << "reached, failed, let go";
  const auto start = steady_clock::now();
  while (queue->state() == State::Reaching && Since(start) < 5000) std::this_thread::sleep_for(milliseconds(5));
  EXPECT_EQ(queue->state(), State::Missing);
  EXPECT_FALSE(queue->Available());
  queue->Speak("nothing");
  queue->Cancel();
  std::this_thread::sleep_for(milliseconds(20));
  EXPECT_EQ(log->calls, (std::vector<std::string>{"connect", "close"}));
  EXPECT_EQ(lines, (std::vector<std::string>{"speech: no speech service: nobody listens"}));
}

TEST_F(SpeechQueueTest, AServiceThatDoesNotAnswerIsGivenUpAndAborted) {
  engine().answer = 100;
  auto queue = Make();
  const auto start = steady_clock::now();
  queue->Speak("hold");
  queue->Speak("never");
  while (queue->state() != State::GivenUp && Since(start) < 5000) std::this_thread::sleep_for(milliseconds(5));
  EXPECT_EQ(queue->state(), State::GivenUp);
  EXPECT_GE(Since(start), 100);
  EXPECT_TRUE(AbortedOnce()) << "the stuck call was ended";
  EXPECT_FALSE(queue->Available());
  queue->Speak("ignored");
  queue.reset();
  EXPECT_EQ(log->calls, (std::vector<std::string>{"connect", "hold", "close"})) << "let go after the abort";
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "speech: the speech service does not answer; self-voicing is off for this run: "
                      "no answer within 100 ms");
}

TEST_F(SpeechQueueTest, AWorkerThatWillNotLetGoIsLeftBehindAtTheEnd) {
  engine().stubborn = true;
  auto queue = Make();
  queue->Speak("hold");
  ASSERT_EQ(CallsOnce(2).back(), "hold");
  const auto start = steady_clock::now();
  queue.reset();
  EXPECT_LT(Since(start), 3 * SpeechQueue::kEndWaitMs);
  EXPECT_TRUE(log->aborted);
  Release(); // the worker left behind ends now, on its own share of the state
}

} // namespace
} // namespace backend
