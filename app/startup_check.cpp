#include "app/startup_check.h"

#include <unistd.h>

#include <optional>
#include <utility>

#include "platform/backend/sdl/startup_message.h"
#include "platform/diag/diagnostics.h"
#include "platform/forms/forms.h"
#include "platform/gdi/font.h"
#include "platform/io/paths.h"
#include "platform/io/read_file.h"
#include "platform/io/utf.h"
#include "state/save_notice.h"

namespace app {
namespace {

// Without these the title menu is a grey square of invisible buttons.
constexpr const char* kRequiredArt[] = {
    "title.png",     "settings.png",  "profile.png", "button_texture.png", "new_0.png",  "new_1.png",
    "load_0.png",    "load_1.png",    "end_0.png",   "end_1.png",          "info_0.png", "info_1.png",
    "aboutnn_0.png", "aboutnn_1.png", "huki.ico",    "icon.ico",
};

// The Debian package that brings the faces the design's fonts stand for.
constexpr const char* kFontPackage = "fonts-ipafont-gothic";

// A path or reason is shown as it is in the Japanese text; in the English
// one, whatever is not printable ASCII becomes '?', so a box drawn without
// a Japanese face never shows empty squares or stray bytes.
std::string Ascii(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F) out += char(c);
    else if (c < 0x80 || (c & 0xC0) == 0xC0) out += '?'; // one mark a character, not a byte
  }
  return out;
}

} // namespace

std::vector<StartupProblem> StartupProblems() {
  std::vector<StartupProblem> problems = FaceProblems(gdi::JapaneseFaceFile());
  for (StartupProblem& p : ArtProblems()) problems.push_back(std::move(p));
  return problems;
}

std::vector<StartupProblem> FaceProblems(const std::string& japanese_face) {
  std::vector<StartupProblem> problems;
  if (japanese_face.empty())
    problems.push_back(
        {std::string("No font that can show Japanese text is installed: install the package ") + kFontPackage +
             " (for example: sudo apt install " + kFontPackage + ").",
         std::string("日本語を表示できるフォントがありません（") + kFontPackage + " などを入れてください）。"});
  return problems;
}

std::vector<StartupProblem> ArtProblems() {
  std::vector<StartupProblem> problems;
  for (const char* name : kRequiredArt) {
    const std::string relative = std::string("art/") + name;
    const std::optional<std::string> path = io::ResolveAppPath(relative);
    std::string why;
    const int fd = path ? io::OpenRegularFile(*path, &why) : -1;
    if (fd >= 0) {
      ::close(fd);
      continue;
    }
    const std::string where = path ? *path : io::AppFolder() + "/" + relative;
    problems.push_back({"A picture the game needs is missing: " + Ascii(where) + " (" + Ascii(why) + ")",
                        "ゲームに必要な画像がありません: " + where + " (" + why + ")"});
  }
  return problems;
}

std::string StartupMessage(const std::vector<StartupProblem>& problems) {
  std::string text = "Lumina Nocturne cannot start.";
  for (const StartupProblem& p : problems) text += "\n" + p.english;
  text += "\n\nゲームを始められません。";
  for (const StartupProblem& p : problems) text += "\n" + p.japanese;
  return text;
}

void InstallSaveFailureBox() {
  Module1::SetSaveFailureNotice(
      [](const std::u16string& text) { forms::MsgBox(text, io::Utf8ToUtf16(kStartupTitle)); });
}

namespace {

// With problems: standard error and SDL's box; the exit status.
int Tell(const std::vector<StartupProblem>& problems) {
  if (problems.empty()) return 0;
  diag::Report("lumina_nocturne", "cannot start");
  for (const StartupProblem& p : problems) diag::Report("lumina_nocturne", p.english);
  diag::Report("lumina_nocturne", "ゲームを始められません。");
  for (const StartupProblem& p : problems) diag::Report("lumina_nocturne", p.japanese);
  backend::ShowStartupMessage(kStartupBoxTitle, StartupMessage(problems));
  return 1;
}

} // namespace

int CheckStartupArt() {
  InstallSaveFailureBox();
  return Tell(ArtProblems());
}

void CheckFaceOnceShown(int* status) {
  // A task posted from a posted task runs at the loop's next turn, after
  // the turn that paints the window shown meanwhile.
  forms::Application::Current().Post([status] {
    forms::Application::Current().Post([status] {
      if (const int failed = Tell(FaceProblems(gdi::JapaneseFaceFile()))) {
        *status = failed;
        forms::End();
      }
    });
  });
}

} // namespace app
