#include "app/startup_check.h"

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <optional>

#include "platform/backend/sdl/startup_message.h"
#include "platform/diag/diagnostics.h"
#include "platform/forms/forms.h"
#include "platform/gdi/font.h"
#include "platform/io/child_answer.h"
#include "platform/io/paths.h"
#include "platform/io/read_file.h"
#include "platform/io/utf.h"
#include "platform/media/picture_handoff.h"
#include "state/save_notice.h"

namespace app {
namespace {

// Without these the title menu is a grey square of invisible buttons.
constexpr const char* kRequiredArt[] = {
    "title.png",     "settings.png",  "profile.png", "button_texture.png", "new_0.png",  "new_1.png",
    "load_0.png",    "load_1.png",    "end_0.png",   "end_1.png",          "info_0.png", "info_1.png",
    "aboutnn_0.png", "aboutnn_1.png", "huki.ico",    "icon.ico",
};

} // namespace

std::vector<std::string> StartupProblems() { return StartupProblems(gdi::JapaneseFaceFile()); }

std::vector<std::string> StartupProblems(const std::string& japanese_face) {
  std::vector<std::string> problems;
  if (japanese_face.empty())
    problems.push_back("日本語を表示できるフォントがありません（fonts-ipafont-gothic などを入れてください）。");
  for (const char* name : kRequiredArt) {
    const std::string relative = std::string("art/") + name;
    const std::optional<std::string> path = io::ResolveAppPath(relative);
    std::string why;
    const int fd = path ? io::OpenRegularFile(*path, &why) : -1;
    if (fd >= 0) {
      ::close(fd);
      continue;
    }
    problems.push_back("ゲームに必要な画像がありません: " + (path ? *path : io::AppFolder() + "/" + relative) + " (" +
                       why + ")");
  }
  return problems;
}

std::string StartupMessage(const std::vector<std::string>& problems) {
  std::string text = "ゲームを始められません。";
  for (const std::string& p : problems) text += "\n" + p;
  return text;
}

void InstallSaveFailureBox() {
  Module1::SetSaveFailureNotice(
      [](const std::u16string& text) { forms::MsgBox(text, io::Utf8ToUtf16(kStartupTitle)); });
}

namespace {

// The child's answer: the face file's length (4 bytes) and name, then the
// packed pictures.
constexpr std::size_t kMaxAnswerBytes = 4u << 20;

std::string LookUpAhead(const std::vector<std::string>& art) {
  const std::string face = gdi::JapaneseFaceFile();
  const std::uint32_t length = std::uint32_t(face.size());
  std::string answer(reinterpret_cast<const char*>(&length), sizeof length);
  answer += face;
  for (const std::string& name : art)
    if (const std::optional<std::string> path = io::ResolveAppPath("art/" + name))
      media::PackPicture(*path, kMaxAnswerBytes, &answer);
  return answer;
}

// The face file named by an answer, the pictures taken into the cache.
std::optional<std::string> TakeAnswer(std::string_view answer) {
  std::uint32_t length = 0;
  if (answer.size() < sizeof length) return std::nullopt;
  std::memcpy(&length, answer.data(), sizeof length);
  answer.remove_prefix(sizeof length);
  if (length > answer.size()) return std::nullopt;
  std::string face(answer.substr(0, length));
  media::UnpackIntoPictureCache(answer.substr(length));
  return face;
}

} // namespace

StartupCheck::StartupCheck(const std::vector<std::string>& art_ahead)
    : ahead_([art_ahead] { return LookUpAhead(art_ahead); }, kMaxAnswerBytes) {}

int StartupCheck::Finish() {
  // A child that could not answer leaves the question to this process.
  const std::optional<std::string> answer = ahead_.Take();
  std::optional<std::string> japanese_face = answer ? TakeAnswer(*answer) : std::nullopt;
  if (!japanese_face) japanese_face = gdi::JapaneseFaceFile();
  InstallSaveFailureBox();
  const std::vector<std::string> problems = StartupProblems(*japanese_face);
  if (problems.empty()) return 0;
  diag::Report("lumina_nocturne", "ゲームを始められません。");
  for (const std::string& p : problems) diag::Report("lumina_nocturne", p);
  backend::ShowStartupMessage(kStartupTitle, StartupMessage(problems));
  return 1;
}

} // namespace app
