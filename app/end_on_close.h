// The title menu has no close box, yet the desktop may still ask it to close
// (the window manager's close, say). This backend in front of the real one
// turns such a request into the desktop's quit, which ends the program as
// End does.
#pragma once

#include <functional>

#include "platform/backend/backend.h"

namespace app {

class EndOnCloseBackend final : public backend::Backend {
public:
  // title_window: the window whose close request ends the program (0: none yet).
  EndOnCloseBackend(backend::Backend& inner, std::function<backend::WindowId()> title_window)
      : inner_(inner), title_window_(std::move(title_window)) {}

  backend::WindowId CreateWindow(const backend::WindowSpec& spec) override { return inner_.CreateWindow(spec); }
  void DestroyWindow(backend::WindowId w) override { inner_.DestroyWindow(w); }
  void ShowWindow(backend::WindowId w, bool shown) override { inner_.ShowWindow(w, shown); }
  void MoveWindow(backend::WindowId w, int x, int y) override { inner_.MoveWindow(w, x, y); }
  void GetWindowPosition(backend::WindowId w, int* x, int* y) override { inner_.GetWindowPosition(w, x, y); }
  void GetFrameSize(backend::WindowId w, int* left, int* top, int* right, int* bottom) override {
    inner_.GetFrameSize(w, left, top, right, bottom);
  }
  void RaiseWindow(backend::WindowId w) override { inner_.RaiseWindow(w); }
  void ScreenSize(int* width, int* height) override { inner_.ScreenSize(width, height); }
  void Present(backend::WindowId w, const std::uint32_t* pixels, int stride_bytes, backend::Rect dirty) override {
    inner_.Present(w, pixels, stride_bytes, dirty);
  }
  std::optional<backend::Event> WaitEvent(backend::Millis deadline) override;
  backend::Millis Now() override { return inner_.Now(); }
  void Sleep(backend::Millis ms) override { inner_.Sleep(ms); }
  void StartTextInput(backend::WindowId w, backend::Rect area) override { inner_.StartTextInput(w, area); }
  void StopTextInput() override { inner_.StopTextInput(); }
  int Scale() const override { return inner_.Scale(); }
  media::SoundService& Sound() override { return inner_.Sound(); }
  void SetWindowCaption(backend::WindowId w, const std::string& caption) override {
    inner_.SetWindowCaption(w, caption);
  }

private:
  backend::Backend& inner_;
  std::function<backend::WindowId()> title_window_;
};

} // namespace app
