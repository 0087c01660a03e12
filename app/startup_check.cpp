/*
 * Decides whether the program can start and tells the user why when it cannot. Constructing
 * StartupCheck hands the face lookup and the art decoding to child processes; Finish() collects
 * their answers, runs StartupProblems and turns its result into an exit status.
 */
#include "app/startup_check.h"

#include <unistd.h>

#include <memory>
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

// Collects every problem instead of stopping at the first, so one run names all that is lacking.
std::vector<std::string> StartupProblems(const std::string& japanese_face) {
  std::vector<std::string> problems;
  if (japanese_face.empty())
    problems.push_back("日本語を表示できるフォントがありません（fonts-ipafont-gothic などを入れてください）。");
  for (const char* name : kRequiredArt) {
    const std::string relative = std::string("art/") + name;
    const std::optional<std::string> path = io::ResolveAppPath(relative);
    std::string why;
    const int fd = path ? io::OpenRegularFile(*path, &why) : -1;
    // Opening the file is the whole test; its content is not read here, so the descriptor is
    // closed at once.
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

// Two children, side by side: the face lookup (fontconfig's start) and the
// title art, each about as long as SDL's own start.
constexpr std::size_t kMaxFaceBytes = 8192;
// 4 MiB (4194304 bytes), given both to PackPicture and to the child's answer as the limit.
constexpr std::size_t kMaxArtBytes = 4u << 20;

// Packs the pictures one after another into a single answer. A name that does not resolve is
// skipped here; StartupProblems reports it if it is required.
std::string DecodeAhead(const std::vector<std::string>& art) {
  std::string answer;
  for (const std::string& name : art)
    if (const std::optional<std::string> path = io::ResolveAppPath("art/" + name))
      media::PackPicture(*path, kMaxArtBytes, &answer);
  return answer;
}

} // namespace

// The lambda holds its own copy of art_ahead, so it does not depend on the caller's vector.
StartupCheck::StartupCheck(const std::vector<std::string>& art_ahead)
    : face_ahead_([] { return gdi::JapaneseFaceFile(); }, kMaxFaceBytes),
      art_ahead_(art_ahead.empty() ? nullptr
                                   : std::make_unique<io::ChildAnswer>([art_ahead] { return DecodeAhead(art_ahead); },
                                                                       kMaxArtBytes)) {}

int StartupCheck::Finish() {
  // A child that could not answer leaves the question to this process.
  std::optional<std::string> japanese_face = face_ahead_.Take();
  // No answer differs from an empty one: an empty string means the child found no face, and the
  // lookup is not repeated.
  if (!japanese_face) japanese_face = gdi::JapaneseFaceFile();
  // Lost art needs no fallback, since it only leaves the picture cache unfilled.
  if (art_ahead_)
    if (const std::optional<std::string> art = art_ahead_->Take()) media::UnpackIntoPictureCache(*art);
  InstallSaveFailureBox();
  // Passes on the face already found; the overload without arguments would look it up again.
  const std::vector<std::string> problems = StartupProblems(*japanese_face);
  if (problems.empty()) return 0;
  diag::Report("lumina_nocturne", "ゲームを始められません。");
  for (const std::string& p : problems) diag::Report("lumina_nocturne", p);
  backend::ShowStartupMessage(kStartupTitle, StartupMessage(problems));
  return 1;
}

} // namespace app
