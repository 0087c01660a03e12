// The real backend: one SDL window per toolkit window, drawn through the
// window surface (no OpenGL), blocking in SDL until the next event or deadline.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/backend/sdl/sdl_sound.h"
#include "platform/backend/sdl/speechd_speech.h"

struct SDL_Window;
union SDL_Event;

namespace backend {

class SdlBackend final : public Backend {
public:
  // Null, after one line on standard error, where there is no display or an
  // SdlBackend is already open (SDL's video state is one per process).
  // `scale` 0 takes the presentation scale from the desktop.
  static std::unique_ptr<SdlBackend> Open(int scale = 0);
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

  void Present(WindowId window, const std::uint32_t* pixels, int stride_bytes, Rect dirty) override;

  std::optional<Event> WaitEvent(Millis deadline) override;
  Millis Now() override;
  void Sleep(Millis ms) override;

  void StartTextInput(WindowId window, Rect area) override;
  void StopTextInput() override;

  int Scale() const override { return scale_; }

  // ---- audio ----
  media::SoundService& Sound() override { return *sound_; }
  // ---- speech ----
  media::SpeechService& Speech() override { return speech_; }

  // The SDL window behind an id, or null; for tests that look at the screen.
  SDL_Window* NativeWindow(WindowId window) const;

private:
  struct Window {
    SDL_Window* sdl = nullptr;
    int width = 0, height = 0; // client size, unscaled
    // The outer position asked for before the window was shown, applied
    // again as it is shown: only then does the desktop tell its frame size.
    bool placed = false;
    int placed_x = 0, placed_y = 0;
  };

  explicit SdlBackend(int scale);
  Window* Find(WindowId window);
  void Borders(const Window& w, int* left, int* top, int* right, int* bottom) const;
  std::optional<Event> Translate(const SDL_Event& e);

  int scale_;
  SpeechdSpeech speech_;
  std::unordered_map<WindowId, Window> windows_;
  WindowId text_window_ = 0;
  // The input method shows a composition: the keys are its own then.
  bool composing_ = false;
  std::vector<std::uint32_t> scratch_;
  std::unique_ptr<SdlSound> sound_;
};

} // namespace backend
