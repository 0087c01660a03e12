// Self-voicing with a speech service that started but never answers (a
// socket that takes connections and says nothing): the speech library
// waits on it forever, on the speech queue's worker, and no key, click or
// close box of the reader waits with it. Times are real: the virtual clock
// cannot show a thread that is stuck.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <thread>

#include "platform/backend/sdl/speechd_speech.h"
#include "platform/backend/speech_queue.h"
#include "platform/diag/diagnostics.h"
#include "state/preferences.h"
#include "tests/player/comforts_fixture.h"
#include "tests/support/silent_speech_service.h"

namespace player_test {
namespace {

namespace key = forms::key;
using std::chrono::steady_clock;

// Under the second after which the service is given up (a press that waited
// on the service would take that second), with room for a loaded machine.
constexpr long kOnTimeMs = 700;

template <class Step>
long RealMs(Step step) {
  const auto start = steady_clock::now();
  step();
  return long(std::chrono::duration_cast<std::chrono::milliseconds>(steady_clock::now() - start).count());
}

class SilentSpeechServiceTest : public ComfortsFixture {
protected:
  void SetUp() override {
    ComfortsFixture::SetUp();
    ASSERT_TRUE(service.listening());
    setenv("SPEECHD_ADDRESS", service.address().c_str(), 1);
    diag::SetSink([this](const std::string& line) { lines.push_back(line); });
    queue = std::make_unique<backend::SpeechQueue>(std::make_unique<backend::SpeechdEngine>());
    h.backend().UseSpeech(queue.get());
    Module1::message_speed = 3;
    WriteChapter(0, {u"8 1 A,one", u"8 1 B,two", u"8 1 C,three", u"8 1 D,four"});
  }
  void TearDown() override {
    ComfortsFixture::TearDown();
    h.backend().UseSpeech(nullptr);
    queue.reset();
    diag::SetSink({});
    unsetenv("SPEECHD_ADDRESS");
  }
  int LinesWith(const std::string& part) const {
    int n = 0;
    for (const std::string& l : lines) n += l.find(part) != std::string::npos;
    return n;
  }

  test_support::SilentSpeechService service;
  std::unique_ptr<backend::SpeechQueue> queue;
  std::vector<std::string> lines;
};

TEST_F(SilentSpeechServiceTest, VEnterTheMarkerAndTheCloseBoxAreEachOnTime) {
  player::Form1& p = StartPlayer();
  ASSERT_TRUE(RunUntilWaiting());

  EXPECT_LT(RealMs([&] { h.Press('V'); }), kOnTimeMs) << "V";
  EXPECT_TRUE(p.comforts().voicing.on()) << "on while the service is still being reached";
  EXPECT_LT(RealMs([&] { h.Press(key::Return); }), kOnTimeMs) << "Enter";
  EXPECT_EQ(p.msg0.caption(), u"B");
  EXPECT_LT(RealMs([&] { h.Click("Form1.lbl_Next"); }), kOnTimeMs) << "the marker";
  EXPECT_EQ(p.msg0.caption(), u"C");
  EXPECT_LT(RealMs([&] { h.Close(p); }), kOnTimeMs) << "the close box";
  EXPECT_FALSE(p.is_loaded());

  EXPECT_GE(service.connections(), 1) << "the speech library is waiting on the silent service";
  // The worker is still stuck in the library: the queue leaves it behind.
  EXPECT_LT(RealMs([&] { queue.reset(); }), kOnTimeMs) << "the speech queue's end";
}

TEST_F(SilentSpeechServiceTest, IsGivenUpAfterASecondWithOneNoticeAndReadingGoesOn) {
  Module1::WriteSelfVoicing(true);
  player::Form1& p = StartPlayer();
  ASSERT_TRUE(RunUntilWaiting());
  EXPECT_TRUE(p.comforts().voicing.on());
  const auto start = steady_clock::now();
  const auto given_up = [&] { return p.comforts().notice.label.caption() == u" 読み上げサービスが応答しません "; };
  // The player's look at the service comes in its own time, while the
  // reader does nothing.
  while (!given_up() && steady_clock::now() - start < std::chrono::seconds(3)) {
    h.RunFor(player::SelfVoicing::kLookMs);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(given_up());
  EXPECT_GE(steady_clock::now() - start, std::chrono::milliseconds(900)) << "not before the second has passed";
  EXPECT_FALSE(p.comforts().voicing.on());
  EXPECT_EQ(queue->state(), media::SpeechService::State::GivenUp);
  EXPECT_EQ(LinesWith("speech: the speech service does not answer"), 1);

  // Reading goes on; V says nothing more, the stored choice stays.
  h.RunFor(player::Notice::kShownMs + 100);
  h.Press(key::Return);
  EXPECT_EQ(p.msg0.caption(), u"B");
  h.Press('V');
  EXPECT_FALSE(p.comforts().notice.shown());
  EXPECT_FALSE(p.comforts().voicing.on());
  EXPECT_TRUE(Module1::ReadPreferences().self_voicing);
  EXPECT_EQ(LinesWith("speech:"), 1) << lines.back();
}

} // namespace
} // namespace player_test
