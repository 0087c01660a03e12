// Self-voicing through Open JTalk, end to end in the headless player: a
// message shown is synthesised by a stand-in open_jtalk on the speech
// queue's worker, and the WAV it wrote reaches the backend's sound; the
// reader moving on stops it there.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <thread>

#include "platform/backend/open_jtalk_speech.h"
#include "platform/backend/speech_queue.h"
#include "state/preferences.h"
#include "tests/player/comforts_fixture.h"
#include "tests/support/fake_open_jtalk.h"
#include "tests/support/wav_bytes.h"

namespace player_test {
namespace {

namespace fs = std::filesystem;

// Where the test expects Open JTalk to be used: any other engine fails it.
class NoFallback : public backend::SpeechEngine {
public:
  bool Connect(std::string* why, std::string*) override {
    ADD_FAILURE() << "the fallback was chosen";
    *why = "no fallback here";
    return false;
  }
  bool Say(const std::string&, const std::function<bool()>&, int*, std::string*) override { return false; }
  bool Silence(std::string*) override { return false; }
};

// Lets the speech worker run, on the real clock, until done() or 5 s.
template <class Done>
bool RealWait(Done done) {
  const auto start = std::chrono::steady_clock::now();
  while (!done() && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return done();
}

class OpenJTalkVoicingTest : public ComfortsFixture {
protected:
  void SetUp() override {
    ComfortsFixture::SetUp();
    char dir[] = "/tmp/open_jtalk_voicing_XXXXXX";
    root = mkdtemp(dir);
    test_support::WriteFakeOpenJTalk(root, wav);
    backend::OpenJTalkPlaces places;
    places.search_path = (root / "bin").string();
    places.dictionary = (root / "dic").string();
    places.voices = (root / "voices").string();
    queue = std::make_unique<backend::SpeechQueue>(std::make_unique<backend::OpenJTalkOrElse>(
        sound(), [] { return std::make_unique<NoFallback>(); }, places));
    h.backend().UseSpeech(queue.get());
  }
  void TearDown() override {
    ComfortsFixture::TearDown();
    h.backend().UseSpeech(nullptr);
    queue.reset();
    fs::remove_all(root);
  }
  backend::HeadlessSound& sound() { return h.backend().sound(); }

  const std::string wav = test_support::Wav(22050, 1, 16, 44100); // a second
  fs::path root;
  std::unique_ptr<backend::SpeechQueue> queue;
};

TEST_F(OpenJTalkVoicingTest, AShownMessageIsSynthesisedAndPlayedThroughTheSound) {
  Module1::WriteSelfVoicing(true);
  Module1::message_speed = 3;
  WriteChapter(0, {u"8 2 リク,石畳の道,坂の上", u"8 1 ナギ,おしまい"});
  StartPlayer();
  ASSERT_TRUE(RunUntilWaiting());
  ASSERT_TRUE(RealWait([&] { return !sound().speech_played().empty(); }));
  EXPECT_EQ(sound().speech_played(), std::vector<std::string>{wav});
  std::ifstream text(root / "text");
  std::string said;
  std::getline(text, said);
  EXPECT_EQ(said, "リク。石畳の道、坂の上");

  h.Press(forms::key::Return);
  EXPECT_TRUE(RealWait([&] { return sound().speech_stops() >= 1; })) << "Enter stops the speech";
  EXPECT_TRUE(RealWait([&] { return sound().speech_played().size() == 2; })) << "then the next is said";
}

} // namespace
} // namespace player_test
