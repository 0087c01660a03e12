/*
 * Turns messages and focused controls into UTF-8 text and passes it to the backend's speech
 * service. MessageShown and FocusChanged speak only while on_ is set and StillThere finds the
 * service ready or still being reached. The timer asks StillThere as well, so a service that fails
 * while being reached is noticed without waiting for the next message.
 */
#include "player/self_voicing.h"

#include "platform/io/utf.h"
#include "player/notice.h"
#include "state/preferences.h"

namespace player {
namespace {

// Walks the control tree depth first, one line for each label with a caption. A hidden control is
// skipped together with its children.
void Texts(const std::vector<forms::Control*>& controls, std::string* out) {
  for (const forms::Control* c : controls) {
    if (!c->visible()) continue;
    if (const auto* l = dynamic_cast<const forms::Label*>(c))
      if (!l->caption().empty()) *out += io::Utf16ToUtf8(l->caption()) + "\n";
    Texts(c->children(), out);
  }
}

} // namespace

// Speaker "A" with the lines "x" and "y" gives "A。x", a line break, then "y". With no speaker the
// text starts at the first line.
std::string SpokenMessage(const History::Entry& message) {
  std::u16string text = message.speaker;
  if (!text.empty()) text += u"。";
  for (std::size_t i = 0; i < message.lines.size(); ++i) text += (i ? u"\n" : u"") + message.lines[i];
  return io::Utf16ToUtf8(text);
}

std::string SpokenControl(const forms::Control& control) {
  if (const auto* b = dynamic_cast<const forms::CommandButton*>(&control))
    return io::Utf16ToUtf8(b->caption()) + " ボタン";
  if (const auto* o = dynamic_cast<const forms::OptionButton*>(&control))
    return io::Utf16ToUtf8(o->caption()) + (o->value() ? " 選択中" : " 未選択");
  if (const auto* t = dynamic_cast<const forms::TextBox*>(&control)) return "入力欄 " + io::Utf16ToUtf8(t->text());
  if (const auto* l = dynamic_cast<const forms::Label*>(&control)) return io::Utf16ToUtf8(l->caption());
  return {};
}

SelfVoicing::SelfVoicing(forms::Window& form, Notice& notice)
    : tm_Voice(form, "tm_Voice", kLookMs, forms::TimerStart::Disabled), form_(form), notice_(notice) {
  tm_Voice.on_timer = [this] {
    // Once the service has left the Reaching state there is nothing more to wait for, so the timer
    // turns itself off.
    if (!StillThere() || Speech().state() != media::SpeechService::State::Reaching) tm_Voice.set_enabled(false);
  };
}

media::SpeechService& SelfVoicing::Speech() { return forms::Application::Current().backend().Speech(); }

bool SelfVoicing::StillThere() {
  using State = media::SpeechService::State;
  const State state = Speech().state();
  if (state == State::Reaching || state == State::Ready) return true;
  // StillThere runs again on later calls; this flag keeps the notice to one for the life of the
  // object.
  if (!told_unavailable_)
    notice_.Show(state == State::GivenUp ? u"読み上げサービスが応答しません" : u"読み上げサービスが見つかりません");
  told_unavailable_ = true;
  // The stored choice stays: the service may answer in another run.
  on_ = false;
  return false;
}

void SelfVoicing::Loaded() {
  on_ = Module1::ReadPreferences().self_voicing && Speech().Available();
  last_window_ = nullptr;
  tm_Voice.set_enabled(on_);
}

void SelfVoicing::Unloaded() {
  if (on_) Speech().Cancel();
}

void SelfVoicing::Toggle() {
  // Without a service the key ends here, so the stored choice is not overwritten.
  if (!StillThere()) return;
  on_ = !on_;
  Module1::WriteSelfVoicing(on_);
  // What was being said is dropped first, so the answer to the key does not wait behind it. "Off"
  // is spoken too, although on_ is already false.
  Speech().Cancel();
  Speech().Speak(on_ ? "読み上げ オン" : "読み上げ オフ");
  notice_.Show(on_ ? u"読み上げ：オン" : u"読み上げ：オフ");
  tm_Voice.set_enabled(on_);
}

void SelfVoicing::MessageShown(const History::Entry& message, bool skipping) {
  if (!on_ || !StillThere()) return;
  // A message that passed by itself (a scripted wait, automatic advance) is
  // still heard whole: the next one waits its turn.
  if (skipping) Speech().Cancel();
  Speech().Speak(SpokenMessage(message));
}

void SelfVoicing::ReaderMovedOn() {
  if (on_) Speech().Cancel();
}

void SelfVoicing::FocusChanged(forms::Window& window, forms::Control* focused) {
  if (!focused) {
    // The window went (or its focus did): opened again, it is introduced again.
    if (&window == last_window_) last_window_ = nullptr;
    return;
  }
  if (!on_ || &window == &form_ || !window.is_loaded() || !StillThere()) return;
  if (&window != last_window_) {
    last_window_ = &window;
    std::string texts;
    Texts(window.controls(), &texts);
    // Only a change of window cuts speech short. The window's texts come first and the focused
    // control follows them; a move within the same window says just the control.
    Speech().Cancel();
    if (!texts.empty()) Speech().Speak(texts);
  }
  const std::string said = SpokenControl(*focused);
  if (!said.empty()) Speech().Speak(said);
}

} // namespace player
