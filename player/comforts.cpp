#include "player/comforts.h"

#include <array>
#include <string>

#include "platform/io/utf.h"
#include "player/form1.h"
#include "player/screenshot.h"
#include "player/volume_keys.h"

namespace player {
namespace {

constexpr int kMiddle = 2, kRight = 3;

std::array<forms::Timer*, 4> StoryTimers(Form1& f) { return {&f.tm_Start, &f.tm_Next, &f.tm_Wait, &f.tm_Auto}; }

} // namespace

Comforts::Comforts(Form1& form)
    : history(form), skip(form, [this] { return story_held(); }), band(form), keys(form), notice(form),
      voicing(form, notice), game_menu(form, *this), form_(form) {
  skip.on_change = [this](bool skipping) {
    if (skipping) skip_notice_ = notice.Show(u"スキップ中 ▶▶", Notice::Lasting::UntilHidden);
    else if (notice.showing(skip_notice_)) notice.Hide();
  };
}

// The observer is one for all windows: only the player that set it takes it away.
Comforts::~Comforts() {
  if (observing_) forms::Window::SetFocusObserver({});
}

void Comforts::Loaded() {
  history.Clear();
  band.Show();
  keys.Close();
  notice.Hide();
  skip.Stop();
  holding_ = false;
  swallow_up_ = 0;
  ApplyStoredVolume();
  voicing.Loaded();
  game_menu.Loaded();
  observing_ = true;
  forms::Window::SetFocusObserver([this](forms::Window& w, forms::Control* focused) {
    // A dialog or message box taking the keyboard ends skipping.
    if (&w != &form_ && focused && w.is_loaded()) skip.Stop();
    voicing.FocusChanged(w, focused);
  });
}

void Comforts::Unloaded() {
  if (observing_) forms::Window::SetFocusObserver({});
  observing_ = false;
  skip.Stop();
  voicing.Unloaded();
  game_menu.Flush();
}

void Comforts::MessageShown(const std::u16string& speaker, const std::vector<std::u16string>& lines) {
  History::Entry e{speaker, lines};
  // Skipping is the reader moving on too: each message cuts the one before short.
  voicing.MessageShown(e, skip.active());
  history.Add(std::move(e));
}

void Comforts::UpdateHold() {
  const bool held = story_held();
  // Acts on a change only, so the timers get one Hold and later one Release, however many events
  // arrive in between.
  if (held == holding_) return;
  holding_ = held;
  for (forms::Timer* t : StoryTimers(form_)) held ? t->Hold() : t->Release();
}

void Comforts::WaitWhileHeld() {
  if (!story_held() || !form_.is_loaded()) return;
  // Events must keep running here, since a view closes through input. Unloading the form ends the
  // wait too, or it could last forever.
  forms::Application::Current().RunUntil([this] { return !story_held() || !form_.is_loaded(); });
}

bool Comforts::Filter(const backend::Event& e) {
  using Kind = backend::Event::Kind;
  bool ours = false;
  switch (e.kind) {
  case Kind::KeyDown: ours = Key(e.key); break;
  case Kind::MouseDown: ours = Button(e); break;
  case Kind::MouseUp:
    if (swallow_up_ == e.button) {
      swallow_up_ = 0;
      ours = true;
    }
    break;
  case Kind::MouseWheel: ours = Wheel(e.wheel); break;
  case Kind::MouseMove: ours = story_held() && !game_menu.is_open(); break; // the menu follows the pointer
  default: break;
  }
  UpdateHold();
  return ours;
}

// The modifiers are not looked at: no key of ours turns into another with
// one held, and the game's own keys pass whatever is held.
bool Comforts::Key(int key) {
  namespace k = forms::key;
  // A picture of whatever shows, the history or the bare stage included.
  if ((key == 'S' || key == k::PrintScreen) && !keys.is_open()) {
    TakeScreenshot(form_, notice);
    return true;
  }
  if (keys.is_open()) {
    keys.Close();
    return true;
  }
  if (band.hidden()) {
    if (key != k::Control && key != k::Shift) band.Show();
    return true;
  }
  if (history.is_open()) {
    switch (key) {
    case k::Escape: history.Close(); break;
    case k::PageUp: history.PageUp(); break;
    case k::PageDown: history.PageDown(); break;
    case k::Up: history.Scroll(-1); break;
    case k::Down: history.Scroll(1); break;
    default: break;
    }
    return true; // the story is held: no key reaches it
  }
  if (game_menu.Key(key)) return true;
  switch (key) {
  case k::PageUp:
    if (history.Open()) skip.Stop();
    return true;
  case k::Tab: skip.ToggleByTab(); return true;
  case 'H': band.Hide(); return true;
  case k::Plus:
  case k::Add:
  case k::Minus:
  case k::Subtract: {
    const int v = StepVolume(key == k::Plus || key == k::Add ? 1 : -1);
    notice.Show(u"音量 " + std::u16string(io::Utf8ToUtf16(std::to_string(v))) + u"％");
    return true;
  }
  case 'V': voicing.Toggle(); return true;
  case k::F1: keys.Open(); return true;
  default: return false;
  }
}

bool Comforts::Button(const backend::Event& e) {
  auto take = [&] {
    swallow_up_ = e.button;
    return true;
  };
  if (keys.is_open()) {
    keys.Close();
    return take();
  }
  if (band.hidden()) {
    band.Show();
    return take();
  }
  if (history.is_open()) {
    if (e.button == kRight) history.Close();
    return take();
  }
  if (e.button == kRight) {
    game_menu.RightButton();
    return take();
  }
  if (game_menu.is_open()) return e.button == kMiddle && take(); // a left click is the view's
  if (e.button == kMiddle) {
    band.Hide();
    return take();
  }
  if (e.y >= form_.Label2.top()) game_menu.ReaderPressed(); // the band: a click there does nothing else
  return false;
}

bool Comforts::Wheel(int notches) {
  if (keys.is_open() || band.hidden() || game_menu.is_open()) return true;
  if (history.is_open()) {
    history.Wheel(notches);
    return true;
  }
  if (notches > 0 && history.Open()) skip.Stop();
  return true;
}

} // namespace player
