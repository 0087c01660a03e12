// Open JTalk: where its pieces are found, the way from a message to the
// program's sound (through a stand-in open_jtalk that writes a known WAV),
// the stand-in that hangs, and, where the real one is installed with a
// voice, how it reads kanji.
#include "platform/backend/open_jtalk_speech.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/backend/headless_backend.h"
#include "platform/backend/headless_sound.h"
#include "tests/support/fake_open_jtalk.h"
#include "tests/support/wav_bytes.h"

namespace backend {
namespace {

namespace fs = std::filesystem;
using std::chrono::steady_clock;

// Reads the file as raw bytes. A file that does not exist gives an empty string, so a comparison
// with it fails instead of throwing.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each test gets its own folder tree under /tmp, and places_ points the search into it, so an Open
// JTalk installed on the machine does not decide the result. clock_ must stay declared before
// sound_, which is constructed from it.
class OpenJTalkTest : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so this has to be a writable array, not a pointer to a
    // literal.
    char dir[] = "/tmp/open_jtalk_test_XXXXXX";
    root_ = mkdtemp(dir);
    test_support::WriteFakeOpenJTalk(root_, wav_);
    // The first entry does not exist, so the search has to go on to the second to find the
    // program.
    places_.search_path = "/nonexistent:" + (root_ / "bin").string();
    places_.dictionary = (root_ / "dic").string();
    places_.voices = (root_ / "voices").string();
  }
  void TearDown() override { fs::remove_all(root_); }
  // Another stand-in open_jtalk, made of the shell script body.
  void FakeProgram(const std::string& body) {
    const fs::path p = root_ / "bin/open_jtalk";
    // The temporary stream closes at the end of this statement. That matters because Linux refuses
    // to execute a file still open for writing.
    std::ofstream(p) << "#!/bin/sh\n" << body;
    fs::permissions(p, fs::perms::owner_all);
  }
  OpenJTalkInstall Found() {
    std::string why;
    std::optional<OpenJTalkInstall> found = FindOpenJTalk(places_, &why);
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
    // On failure the test goes on with an empty install.
    EXPECT_TRUE(found) << why;
    return found.value_or(OpenJTalkInstall{});
  }

  // 16000 bytes at 16000 samples a second, mono, 2 bytes each: 16000 / 32000 = 0.5 s, the 500 ms
  // expected below.
  const std::string wav_ = test_support::Wav(16000, 1, 16, 16000); // half a second
  fs::path root_;
  OpenJTalkPlaces places_;
  HeadlessBackend clock_;
  HeadlessSound sound_{clock_};
};

TEST_F(OpenJTalkTest, FindsTheProgramTheDictionaryAndTheFirstVoiceOrSaysWhatIsMissing) {
  // Sorts after m001.htsvoice, so the result must not depend on the order in which the folder is
  // listed.
  std::ofstream(root_ / "voices/m001/z.htsvoice") << "another voice";
  const OpenJTalkInstall found = Found();
  EXPECT_EQ(found.program, (root_ / "bin/open_jtalk").string());
  EXPECT_EQ(found.dictionary, (root_ / "dic").string());
  EXPECT_EQ(found.voice, (root_ / "voices/m001/m001.htsvoice").string());

  struct Case {
    const char* remove;
    const char* said;
  };
  // The removals add up: by the last case the voice and dictionary are gone too, and the message
  // must still name the piece just removed. The bracket in "open-jtalk)" keeps that case from
  // matching the dictionary's package name.
  for (const Case& c : {Case{"voices/m001", "hts-voice-nitech-jp-atr503-m001, in contrib"},
                        Case{"dic/sys.dic", "open-jtalk-mecab-naist-jdic"}, Case{"bin/open_jtalk", "open-jtalk)"}}) {
    SCOPED_TRACE(c.remove);
    fs::remove_all(root_ / c.remove);
    std::string why;
    EXPECT_FALSE(FindOpenJTalk(places_, &why));
    EXPECT_NE(why.find(c.said), std::string::npos) << why;
  }
}

TEST_F(OpenJTalkTest, TheTextGoesAsDataAndTheSoundItWroteIsPlayed) {
  OpenJTalkEngine engine(Found(), sound_);
  std::string why, remark;
  ASSERT_TRUE(engine.Connect(&why, &remark)) << why;
  int heard_ms = 0;
  // A shell would expand both the $(...) and the backticks; the touch would leave a file "ran" as
  // evidence.
  const std::string said = "リク。石畳の道 $(touch " + (root_ / "ran").string() + ")\n`二行目`";
  ASSERT_TRUE(engine.Say(
      said, [] { return false; }, &heard_ms, &why))
      << why;
  EXPECT_EQ(heard_ms, 500);
  EXPECT_EQ(sound_.speech_played(), std::vector<std::string>{wav_});
  // The line break has become "、" and one newline ends the text, so the synthesiser gets a single
  // line.
  EXPECT_EQ(Read(root_ / "text"), "リク。石畳の道 $(touch " + (root_ / "ran").string() + ")、`二行目`\n");
  EXPECT_FALSE(fs::exists(root_ / "ran")) << "the text was run as a command";
  const std::string args = Read(root_ / "args");
  // The engine picks the folder, so it is cut out of the recorded arguments: it starts 4
  // characters after the start of "-ow\n" and ends before "/speech.wav". With those found at 50
  // and 80, it is the 26 characters from 54.
  const std::string folder = args.substr(args.find("-ow\n") + 4, args.find("/speech.wav") - args.find("-ow\n") - 4);
  EXPECT_EQ(args, "-x\n" + (root_ / "dic").string() + "\n-m\n" + (root_ / "voices/m001/m001.htsvoice").string() +
                      "\n-ow\n" + folder + "/speech.wav\n" + folder + "/text.txt\n");
  ASSERT_TRUE(engine.Silence(&why));
  EXPECT_EQ(sound_.speech_stops(), 1);
}

TEST_F(OpenJTalkTest, AFailingOrHangingSynthesiserIsSaidOrKilled) {
  // exec keeps the shell's process id, so the number written to "pid" is that of the sleep itself.
  FakeProgram("echo $$ > '" + (root_ / "pid").string() + "'\nexec sleep 30\n");
  OpenJTalkEngine engine(Found(), sound_);
  std::string why, remark;
  ASSERT_TRUE(engine.Connect(&why, &remark)) << why;
  int heard_ms = -1;
  // The reader moves on a moment after it started: killed, and no failure.
  const auto start = steady_clock::now();
  const auto moved_on = [&] { return steady_clock::now() - start > std::chrono::milliseconds(100); };
  EXPECT_TRUE(engine.Say("長い台詞", moved_on, &heard_ms, &why)) << why;
  // Far below the 30 s sleep, so Say cannot have waited for the program to end.
  EXPECT_LT(steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(heard_ms, 0);
  const pid_t pid = pid_t(std::stoi(Read(root_ / "pid")));
  // Signal 0 sends nothing and only asks whether the process exists. An unreaped child still
  // exists, so this needs it both killed and waited for.
  EXPECT_NE(kill(pid, 0), 0) << "open_jtalk still runs";
  EXPECT_TRUE(sound_.speech_played().empty());

  // The same engine runs the new script, because it sits at the path already found.
  FakeProgram("exit 3\n");
  EXPECT_FALSE(engine.Say(
      "台詞", [] { return false; }, &heard_ms, &why));
  EXPECT_NE(why.find("failed"), std::string::npos) << why;
  // A clean exit is not enough: without a sound file Say still has to fail.
  FakeProgram("exit 0\n");
  EXPECT_FALSE(engine.Say(
      "台詞", [] { return false; }, &heard_ms, &why));
  EXPECT_NE(why.find("wrote no sound"), std::string::npos) << why;
}

TEST_F(OpenJTalkTest, WithoutAVoiceTheFallbackSpeaksWithOneRemark) {
  // The program and dictionary stay, so this is an incomplete installation, which deserves a
  // remark.
  fs::remove_all(root_ / "voices/m001");
  struct Fallback : SpeechEngine {
    bool Connect(std::string*, std::string*) override { return true; }
    bool Say(const std::string&, const std::function<bool()>&, int*, std::string*) override { return true; }
    bool Silence(std::string*) override { return true; }
  };
  OpenJTalkOrElse chooser(
      sound_, [] { return std::make_unique<Fallback>(); }, places_);
  std::string why, remark;
  ASSERT_TRUE(chooser.Connect(&why, &remark));
  EXPECT_STREQ(chooser.chosen(), "fallback");
  EXPECT_NE(remark.find("Open JTalk cannot speak: no voice"), std::string::npos) << remark;

  // Now the program is gone as well, which counts as never installed: the fallback is chosen
  // silently, though the voice is still missing.
  fs::remove(root_ / "bin/open_jtalk");
  OpenJTalkOrElse without(
      sound_, [] { return std::make_unique<Fallback>(); }, places_);
  // Drops the first chooser's remark, which would otherwise fail the check for an empty one if
  // Connect left the string alone.
  remark.clear();
  ASSERT_TRUE(without.Connect(&why, &remark));
  EXPECT_STREQ(without.chosen(), "fallback");
  EXPECT_EQ(remark, "") << "nothing to say to a reader who never installed it";
}

// The real Open JTalk, where Debian's open-jtalk, its dictionary and a voice
// (contrib) are installed: a line in kanji is read, not spelled out, so it
// lasts about as long as the same line in kana.
TEST(OpenJTalkReal, AKanjiLineLastsNoLongerThanOneAndAHalfTimesItsKana) {
  std::string why;
  const std::optional<OpenJTalkInstall> found = FindOpenJTalk({}, &why);
  if (!found) GTEST_SKIP() << "Open JTalk is not installed whole: " << why;
  HeadlessBackend clock;
  HeadlessSound sound(clock);
  OpenJTalkEngine engine(*found, sound);
  std::string remark;
  ASSERT_TRUE(engine.Connect(&why, &remark)) << why;
  int kanji_ms = 0, kana_ms = 0;
  ASSERT_TRUE(engine.Say(
      "石畳の坂道を、鐘の音が下りてくる。", [] { return false; }, &kanji_ms, &why))
      << why;
  ASSERT_TRUE(engine.Say(
      "いしだたみのさかみちを、かねのねがおりてくる。", [] { return false; }, &kana_ms, &why))
      << why;
  std::cout << "kanji " << kanji_ms << " ms, kana " << kana_ms << " ms\n";
  // Without this, two silent readings would pass the next check as 0 <= 0.
  ASSERT_GT(kana_ms, 0);
  // Multiplies before dividing, to keep the half in integers: 3000 ms of kana allows 4500 ms of
  // kanji.
  EXPECT_LE(kanji_ms, kana_ms * 3 / 2);
}

} // namespace
} // namespace backend
