// The real backend: one SDL window per toolkit window, drawn through the
// window surface (no OpenGL), blocking in SDL until the next event or deadline.
#pragma once

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/backend/fit.h"
#include "platform/backend/open_jtalk_speech.h"
#include "platform/backend/sdl/ime_return_guard.h"
#include "platform/backend/sdl/sdl_sound.h"
#include "platform/backend/sdl/speechd_speech.h"

struct SDL_Window;
union SDL_Event;

namespace backend {

class SdlBackend final : public Backend {
public:
  // Null, after one line on standard error, where there is no display or an
  // SdlBackend is already open (SDL's video state is one per process).
  // `scale` 0 takes the presentation scale from the desktop, display by
  // display; another value holds on every display. `window_class` names the
  // windows for the desktop (the X11 class its launcher entry matches),
  // whatever the executable is called; null: the executable's name.
  static std::unique_ptr<SdlBackend> Open(int scale = 0, const char* window_class = nullptr);
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  WindowId CreateWindow(const WindowSpec& spec) override;
  void DestroyWindow(WindowId window) override;
  void ShowWindow(WindowId window, bool shown) override;
  void MoveWindow(WindowId window, int x, int y) override;
  void GetWindowPosition(WindowId window, int* x, int* y) override;
  void GetFrameSize(WindowId window, int* left, int* top, int* right, int* bottom) override;
  void RaiseWindow(WindowId window) override;
  void SetWindowCaption(WindowId window, const std::string& caption) override;
  void ScreenSize(int* width, int* height) override;
  Rect WorkArea(WindowId window) override;
  void SetFullscreen(WindowId window, bool on) override;
  bool IsFullscreen(WindowId window) override;

  void Present(WindowId window, const std::uint32_t* pixels, int stride_bytes, Rect dirty,
               const DeviceLayer* sharp) override;
  using Backend::Present;
  int WindowScale(WindowId window) override;

  std::optional<Event> WaitEvent(Millis deadline) override;
  Millis Now() override;
  void Sleep(Millis ms) override;

  void StartTextInput(WindowId window, Rect area) override;
  void StopTextInput() override;

  int Scale() const override { return first_scale_; }

  // ---- audio ----
  media::SoundService& Sound() override { return *sound_; }
  // ---- speech ----
  media::SpeechService& Speech() override { return speech_; }

  // The SDL window behind an id, or null; for tests that look at the screen.
  SDL_Window* NativeWindow(WindowId window) const;

private:
  struct Window {
    SDL_Window* sdl = nullptr;
    int width = 0, height = 0; // client size, in the window's own pixels
    WindowId owner = 0;
    int base = 1; // the enlargement out of fullscreen
    // Filling the screen by our own hand: with no window manager to ask,
    // the window itself is moved and sized to the display's bounds.
    bool own_fullscreen = false;
    ContentFit fit;            // the content's enlargement and place in the native window
    bool clear_border = false; // paint the black border at the next present
    // The frame the desktop drew while the window had one, screen pixels
    // (left, top, right, bottom): a fullscreen window keeps its place for
    // the dialogs set relative to it.
    int frame[4] = {0, 0, 0, 0};
    // The outer position asked for before the window was shown, applied
    // again as it is shown: only then does the desktop tell its frame size.
    bool placed = false;
    int placed_x = 0, placed_y = 0;
  };

  explicit SdlBackend(int forced_scale);
  Window* Find(WindowId window);
  // Screen pixels the desktop's frame takes on each side.
  void Borders(Window& w, int* left, int* top, int* right, int* bottom);
  int FrameUnits(Window& w, int side);
  // The outer top left corner as the program sees it, in screen pixels:
  // the content's corner less the frame in the window's units.
  void VirtualOuter(Window& w, int* x, int* y);
  // The outer position in the window's units; an owned window's counts
  // from its owner's, so what is set relative to the owner stays so at any
  // enlargement.
  void Position(Window& w, int* x, int* y);
  int DisplayOf(WindowId window);
  int DisplayScale(int display);
  void Refit(Window& w);
  static void SetIcons(SDL_Window* sdl, const WindowSpec& spec);
  bool Fullscreen(const Window& w) const;
  bool ProgramHasFocus() const;
  std::optional<Event> Translate(const SDL_Event& e);
  // SDL's key-down is the next event in its queue (the program's own wake-ups aside).
  static bool KeyDownIsNext();
  bool PointerEvent(Window& w, int px, int py, bool inside_only, Event* ev);

  int forced_scale_; // 0: chosen per display
  int first_scale_ = 1;
  std::unordered_map<int, int> display_scales_;
  bool shown_any_ = false;
  bool surface_reported_ = false; // a window without a surface was said once
  // A window of ours that held the keyboard was destroyed: the owner it
  // returns to may take the keyboard back though none holds it right now.
  bool focus_handed_back_ = false;
  std::unordered_map<WindowId, Window> windows_;
  WindowId text_window_ = 0;
  // The input method shows a composition: the keys are its own then.
  bool composing_ = false;
  // X's key presses are watched (SDL_SYSWMEVENT) for a Return an input
  // method reached over X took; such a Return waits in held_return_.
  bool watch_key_presses_ = false;
  ImeReturnGuard ime_return_;
  std::optional<Event> held_return_;
  std::vector<std::uint32_t> scratch_;
  std::unique_ptr<SdlSound> sound_;
  // After the sound: its engine may still hand speech to the sound as it ends.
  // Open JTalk where it is installed whole (it reads kanji), else speech-dispatcher.
  SpeechQueue speech_{std::make_unique<OpenJTalkOrElse>(*sound_, [] { return std::make_unique<SpeechdEngine>(); })};
};

} // namespace backend
