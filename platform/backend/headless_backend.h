// A backend without a display, for tests and unattended runs. Its clock is
// virtual: Sleep and waits advance it at once, so a whole chapter plays in
// milliseconds. Tests inject input, read every window's presented pixels
// and save them as PNG. It records every window created with its spec and
// position, and every sound call (sound()).
//
// A wait with nothing queued first calls idle_hook (a test harness hands
// control to the test there); if still nothing is queued the clock jumps to
// the deadline. An endless wait with nothing queued and no hook would never
// end: it delivers Quit instead, with a line on standard error.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/backend/fit.h"
#include "platform/backend/headless_sound.h"
#include "platform/backend/headless_speech.h"

namespace backend {

class HeadlessBackend : public Backend {
public:
  HeadlessBackend();
  ~HeadlessBackend() override;

  // ---- Backend ----
  WindowId CreateWindow(const WindowSpec& spec) override;
  void DestroyWindow(WindowId window) override;
  void ShowWindow(WindowId window, bool shown) override;
  void MoveWindow(WindowId window, int x, int y) override;
  void GetWindowPosition(WindowId window, int* x, int* y) override;
  void GetFrameSize(WindowId window, int* left, int* top, int* right, int* bottom) override;
  void RaiseWindow(WindowId window) override;
  void ScreenSize(int* width, int* height) override;
  Rect WorkArea(WindowId window) override;
  void Present(WindowId window, const std::uint32_t* pixels, int stride_bytes, Rect dirty,
               const DeviceLayer* sharp) override;
  using Backend::Present;
  int WindowScale(WindowId window) override;
  std::optional<Event> WaitEvent(Millis deadline) override;
  Millis Now() override { return now_; }
  void Sleep(Millis ms) override;
  void StartTextInput(WindowId window, Rect area) override;
  void StopTextInput() override;
  int Scale() const override { return scale_; }
  void SetWindowCaption(WindowId window, const std::string& caption) override;
  void SetFullscreen(WindowId window, bool on) override;
  bool IsFullscreen(WindowId window) override;
  media::SoundService& Sound() override { return sound_; }
  // A recording speech service on the virtual clock; available unless told otherwise.
  media::SpeechService& Speech() override { return other_speech_ ? *other_speech_ : speech_; }
  HeadlessSpeech& speech() { return speech_; }
  // Another speech service in place of the recording one (null: back to it).
  void UseSpeech(media::SpeechService* speech) { other_speech_ = speech; }

  // ---- set-up ----
  // Screen size in physical pixels; Scale() divides it for ScreenSize().
  void SetScreenSize(int width, int height);
  // The work area (the screen less the desktop's panels) in physical pixels;
  // the whole screen until set. A window opens at the largest scale up to
  // its display's (or its owner's) at which it fits there with its frame.
  void SetWorkArea(Rect area);
  // Whole-pixel enlargement of what is presented, 1 or more. Set it before
  // windows are created; their presented images take the new size at once.
  void SetScale(int scale);
  // A title bar and border (the desktop's frame, in physical pixels) for
  // windows that have a caption or close box and a border; windows without
  // a title bar get none. GetFrameSize gives them in the window's units.
  static constexpr int kFrameSide = 3, kTitleBar = 26;

  // ---- the clock ----
  void AdvanceClock(Millis to);           // never backwards
  Millis slept() const { return slept_; } // total of every Sleep

  // ---- audio ----
  // Every sound call, on the virtual clock.
  HeadlessSound& sound() { return sound_; }

  // ---- input, in the windows' own units ----
  void Push(Event e);
  void InjectKey(WindowId window, int key, bool shift = false, bool ctrl = false, bool alt = false);
  void InjectKeyUp(WindowId window, int key);
  void InjectWheel(WindowId window, int x, int y, int notches); // positive: up
  void InjectText(WindowId window, const std::string& utf8);
  void InjectComposition(WindowId window, const std::string& utf8, int cursor);
  void InjectMouseMove(WindowId window, int x, int y);
  void InjectMouseDown(WindowId window, int x, int y, int button = 1);
  void InjectMouseUp(WindowId window, int x, int y, int button = 1);
  void InjectClick(WindowId window, int x, int y, int button = 1); // move, down, up
  void InjectClose(WindowId window);
  void InjectQuit();
  // Pointer input in presented (scaled) units, mapped back as the screen's
  // would be; over the black border around fitted content nothing is sent.
  void InjectMouseMoveScaled(WindowId window, int sx, int sy);
  void InjectClickScaled(WindowId window, int sx, int sy, int button = 1);
  std::size_t pending() const { return queue_.size(); }

  // Called by a wait that finds nothing queued, with its deadline
  // (kForever: no timer pending; <= Now(): a poll), and by Sleep after the
  // clock moved (with Now()). It may inject events or advance the clock.
  std::function<void(Millis deadline)> idle_hook;

  // ---- what the program did ----
  struct WindowRecord {
    WindowId id = 0;
    WindowSpec spec; // icon pointers cleared; see icon32/icon16 and their alpha
    std::vector<std::uint32_t> icon32, icon16;
    std::vector<std::uint8_t> icon32_alpha, icon16_alpha; // empty when not given
    int x = 0, y = 0;                                     // outer top-left, windows' units
    bool shown = false;
    bool destroyed = false;
    int raised = 0;   // RaiseWindow calls
    int presents = 0; // Present calls
    Rect last_dirty;
    // The presented image: the client area at the window's scale, or the
    // whole screen with the content fitted in it (fullscreen).
    int image_width = 0, image_height = 0;
    ContentFit fit;
    int base = 1; // its scale out of fullscreen
    bool fullscreen = false;
    std::vector<std::uint32_t> image; // as presented (the top byte is no colour), starts black
  };
  // Every window ever created, in creation order (destroyed ones too).
  const std::deque<WindowRecord>& windows() const { return windows_; }
  const WindowRecord* Find(WindowId window) const;
  // A presented pixel in presented (scaled) units; 0xFFFFFFFF outside.
  std::uint32_t PresentedPixel(WindowId window, int sx, int sy) const;
  // The presented image as PNG; false (and a line on standard error) on failure.
  bool SavePng(WindowId window, const std::string& path) const;

  // The text input state the program asked for.
  bool text_input_active() const { return text_window_ != 0; }
  WindowId text_input_window() const { return text_window_; }
  Rect text_input_area() const { return text_area_; }

private:
  WindowRecord* FindMutable(WindowId window);
  bool Unscale(WindowId window, int sx, int sy, int* x, int* y) const;
  Rect PhysicalWorkArea() const;
  void Rescale(WindowRecord& r);

  std::deque<WindowRecord> windows_;
  std::deque<Event> queue_;
  Millis now_ = 0;
  Millis slept_ = 0;
  int screen_w_ = 1920, screen_h_ = 1080;
  Rect work_area_;
  bool work_area_set_ = false;
  int scale_ = 1;
  WindowId next_id_ = 1;
  WindowId text_window_ = 0;
  Rect text_area_;
  HeadlessSound sound_{*this};
  HeadlessSpeech speech_{[this] { return now_; }};
  media::SpeechService* other_speech_ = nullptr;
};

} // namespace backend
