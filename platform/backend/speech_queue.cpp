#include "platform/backend/speech_queue.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/diag/diagnostics.h"

namespace backend {

using Clock = std::chrono::steady_clock;
using State = media::SpeechService::State;

struct SpeechQueue::Shared {
  struct Work {
    bool silence = false;
    std::string text;
  };
  struct Problem {
    std::string what, why;
  };

  explicit Shared(std::unique_ptr<SpeechEngine> e) : engine(std::move(e)) {}

  const std::unique_ptr<SpeechEngine> engine;
  std::mutex lock;
  std::condition_variable work_came;    // the worker waits on it
  std::condition_variable call_changed; // the watchdog
  std::condition_variable worker_ended; // the destructor
  std::deque<Work> work;
  State state = State::Reaching;
  std::vector<Problem> news; // to report on the caller's thread
  bool ended = false;
  // Read without the lock by a saying engine's `cancelled`.
  std::atomic<bool> stopping{false};
  std::atomic<unsigned> cancels{0};
  // The engine call under way, and when it must have answered.
  bool in_call = false;
  unsigned call_number = 0;
  Clock::time_point answer_due;

  void GiveUp(State why_state, std::string what, std::string why) {
    if (state == State::Missing || state == State::GivenUp) return;
    state = why_state;
    work.clear();
    news.push_back({std::move(what), std::move(why)});
    work_came.notify_all();
  }

  // Runs one engine call under the watchdog; false when it failed or was
  // given up meanwhile.
  template <class Call>
  bool Timed(Call call) {
    {
      const std::lock_guard<std::mutex> l(lock);
      if (state == State::GivenUp) return false;
      in_call = true;
      ++call_number;
      answer_due = Clock::now() + std::chrono::milliseconds(engine->answer_ms());
    }
    call_changed.notify_all();
    const bool ok = call();
    {
      const std::lock_guard<std::mutex> l(lock);
      in_call = false;
      if (state == State::GivenUp) return false;
    }
    call_changed.notify_all();
    return ok;
  }

  void Serve();
  void Watch();
};

namespace {

// A peer that went away makes a write raise SIGPIPE, which would end the
// program; on this thread the write fails with EPIPE instead.
void BlockBrokenPipes() {
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
}

} // namespace

void SpeechQueue::Shared::Serve() {
  BlockBrokenPipes();
  std::string why, remark;
  if (!Timed([&] { return engine->Connect(&why, &remark); })) {
    const std::lock_guard<std::mutex> l(lock);
    GiveUp(State::Missing, "no speech service", why);
  } else {
    const std::lock_guard<std::mutex> l(lock);
    if (state == State::Reaching) state = State::Ready;
    if (!remark.empty()) news.push_back({remark, ""});
  }
  for (;;) {
    Work next;
    {
      std::unique_lock<std::mutex> l(lock);
      work_came.wait(l, [&] { return stopping || !work.empty() || state != State::Ready; });
      if (stopping || state != State::Ready) break;
      next = std::move(work.front());
      work.pop_front();
    }
    why.clear();
    bool ok;
    if (next.silence) {
      ok = Timed([&] { return engine->Silence(&why); });
    } else {
      const unsigned cancels_before = cancels;
      const auto cancelled = [&] { return stopping || cancels != cancels_before; };
      int heard_ms = 0;
      ok = Timed([&] { return engine->Say(next.text, cancelled, &heard_ms, &why); });
      if (ok && heard_ms > 0) {
        // Heard to its end, unless the reader moves on first.
        std::unique_lock<std::mutex> l(lock);
        work_came.wait_for(l, std::chrono::milliseconds(heard_ms), cancelled);
      }
    }
    if (!ok) {
      const std::lock_guard<std::mutex> l(lock);
      GiveUp(State::GivenUp, "the speech service failed; self-voicing is off for this run", why);
      break;
    }
  }
  // Back from the engine, even after an abort or a give-up: what the
  // connection holds is let go.
  engine->Close();
  const std::lock_guard<std::mutex> l(lock);
  ended = true;
  worker_ended.notify_all();
  call_changed.notify_all();
}

void SpeechQueue::Shared::Watch() {
  std::unique_lock<std::mutex> l(lock);
  for (;;) {
    call_changed.wait(l, [&] { return stopping || ended || in_call; });
    if (stopping || ended) return;
    const unsigned number = call_number;
    const bool answered =
        call_changed.wait_until(l, answer_due, [&] { return stopping || ended || !in_call || call_number != number; });
    if (answered) continue;
    GiveUp(State::GivenUp, "the speech service does not answer; self-voicing is off for this run",
           "no answer within " + std::to_string(engine->answer_ms()) + " ms");
    l.unlock();
    engine->Abort();
    return;
  }
}

SpeechQueue::SpeechQueue(std::unique_ptr<SpeechEngine> engine, std::string where)
    : where_(std::move(where)), shared_(std::make_shared<Shared>(std::move(engine))) {}

SpeechQueue::~SpeechQueue() {
  if (!started_) return;
  Shared& s = *shared_;
  bool in_call;
  {
    const std::lock_guard<std::mutex> l(s.lock);
    s.stopping = true;
    s.work.clear();
    in_call = s.in_call;
  }
  s.work_came.notify_all();
  s.call_changed.notify_all();
  watchdog_.join();
  // A worker between calls leaves the service at once; one inside a call
  // (perhaps stuck there) is aborted without waiting for it first.
  if (in_call) s.engine->Abort();
  const auto wait_for_worker = [&] {
    std::unique_lock<std::mutex> l(s.lock);
    return s.worker_ended.wait_for(l, std::chrono::milliseconds(kEndWaitMs), [&] { return s.ended; });
  };
  bool ended = wait_for_worker();
  if (!ended && !in_call) {
    s.engine->Abort();
    ended = wait_for_worker();
  }
  if (ended) worker_.join();
  else worker_.detach(); // it holds its own share of the state
}

void SpeechQueue::Start() {
  if (started_) return;
  started_ = true;
  worker_ = std::thread([s = shared_] { s->Serve(); });
  watchdog_ = std::thread([s = shared_] { s->Watch(); });
}

State SpeechQueue::ReportNews() {
  std::vector<Shared::Problem> news;
  State state;
  {
    const std::lock_guard<std::mutex> l(shared_->lock);
    news.swap(shared_->news);
    state = shared_->state;
  }
  for (const Shared::Problem& p : news) diag::Report(where_, p.what, p.why);
  return state;
}

State SpeechQueue::state() {
  Start();
  return ReportNews();
}

bool SpeechQueue::Available() {
  const State s = state();
  return s == State::Reaching || s == State::Ready;
}

void SpeechQueue::Speak(const std::string& utf8) {
  if (utf8.empty() || !Available()) return;
  {
    const std::lock_guard<std::mutex> l(shared_->lock);
    shared_->work.push_back({false, utf8});
  }
  shared_->work_came.notify_all();
}

void SpeechQueue::Cancel() {
  if (!started_ || !Available()) return;
  {
    const std::lock_guard<std::mutex> l(shared_->lock);
    shared_->work.clear();
    shared_->work.push_back({true, {}});
    ++shared_->cancels;
  }
  shared_->work_came.notify_all();
}

} // namespace backend
