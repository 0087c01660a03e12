/*
 * Runs the save page as a modal window and hands its result back by value. The page reports
 * through callbacks: taking a slot stores its data in chosen_ and unloads the window, while
 * closing only unloads, which leaves chosen_ empty. The caller can therefore read the outcome once
 * ShowModal has returned.
 */
#include "app/continue_window.h"

#include "platform/io/utf.h"
#include "player/form1.h"
#include "state/module1.h"
#include "state/preferences.h"

namespace app {

ContinueWindow::ContinueWindow() : Window("ContinueWindow") {
  set_caption(u"ロード - " + std::u16string(player::kPlayerCaption));
  set_client_size(605, 521);
  set_border_style(forms::WindowBorder::FixedSingle);
  set_close_box(true);
  set_start_position(forms::StartPosition::CenterScreen);
  page.on_load = [this](const saves::SlotInfo& info) {
    chosen_ = info.data;
    Unload();
  };
  page.on_close = [this] { Unload(); };
  // Self-voicing as the player has it, for the title menu has none.
  page.on_say = [](const std::u16string& text) {
    media::SpeechService& speech = forms::Application::Current().backend().Speech();
    if (!Module1::ReadPreferences().self_voicing || !speech.Available()) return;
    // Stops what is still being spoken, so quick moves through the list don't queue up old texts.
    speech.Cancel();
    speech.Speak(io::Utf16ToUtf8(text));
  };
  on_load = [this] {
    // A window loaded again must not return the save taken the time before.
    chosen_.reset();
    page.Open(player::SavePage::Mode::kLoad);
  };
  input_filter = [this](const backend::Event& e) {
    if (e.kind == backend::Event::Kind::KeyDown) return page.Key(e.key);
    if (e.kind == backend::Event::Kind::MouseDown && e.button == 3) return page.RightClick();
    return false;
  };
}

std::optional<saves::SaveData> AskWhereToContinue(forms::Window& owner) {
  if (!saves::HasAutoSave(Module1::ReadChapterNo())) {
    forms::MsgBox(u"前回の続きはありません。", player::kPlayerCaption);
    return std::nullopt;
  }
  ContinueWindow window;
  window.ShowModal(&owner);
  // Copied out here, because chosen() refers into a window that ends with this function.
  return window.chosen();
}

} // namespace app
