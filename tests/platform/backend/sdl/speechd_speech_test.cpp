// speech-dispatcher's client on the speech queue, against a service that
// answers until the first message and then goes silent: the queue gives
// it up, and shutting the connection down frees the worker from its read.
#include "platform/backend/sdl/speechd_speech.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <thread>

#include "platform/diag/diagnostics.h"
#include "tests/support/silent_speech_service.h"

namespace backend {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;
using State = media::SpeechService::State;

TEST(SpeechdEngineTest, AServiceSilentMidwayIsGivenUpAndItsReadEnded) {
  test_support::SilentSpeechService service(test_support::SilentSpeechService::Until::FirstMessage);
  ASSERT_TRUE(service.listening());
  setenv("SPEECHD_ADDRESS", service.address().c_str(), 1);
  std::vector<std::string> lines;
  diag::SetSink([&](const std::string& line) { lines.push_back(line); });
  auto queue = std::make_unique<SpeechQueue>(std::make_unique<SpeechdEngine>());

  const auto start = steady_clock::now();
  queue->Speak("こんにちは");
  while (queue->state() != State::GivenUp && steady_clock::now() - start < std::chrono::seconds(5))
    std::this_thread::sleep_for(milliseconds(10));
  EXPECT_EQ(queue->state(), State::GivenUp);
  EXPECT_GE(steady_clock::now() - start, milliseconds(1000));
  // The worker's read ended with the shutdown: nothing left to wait for.
  std::this_thread::sleep_for(milliseconds(50));
  const auto end = steady_clock::now();
  queue.reset();
  EXPECT_LT(steady_clock::now() - end, milliseconds(SpeechQueue::kEndWaitMs / 2));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("does not answer"), std::string::npos) << lines[0];
  diag::SetSink({});
  unsetenv("SPEECHD_ADDRESS");
}

} // namespace
} // namespace backend
