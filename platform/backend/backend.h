// The one seam between the program and the outside world: native windows,
// presenting their pixels, waiting for input, time, text input, sound and
// speech.
// Everything above (timers, modal loops, the pump, hit-testing, painting of
// controls) is the same for every backend.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/media/sound.h"
#include "platform/media/speech.h"

namespace backend {

using WindowId = std::uint32_t; // 0 is no window
using Millis = std::int64_t;
// A deadline that never comes: wait for the next event however long it takes.
constexpr Millis kForever = INT64_MAX;

enum class Frame { None, FixedSingle, FixedDialog };

struct WindowSpec {
  std::string caption; // UTF-8
  int client_width = 0;
  int client_height = 0;
  Frame frame = Frame::FixedSingle;
  bool close_box = true;
  bool in_taskbar = true;
  WindowId owner = 0; // a modal window is kept above its owner
  // Every window is fixed in size: the reader cannot resize or maximise it.
  bool fullscreen = false; // opens filling the display, as SetFullscreen(true)
  // 32-bit 0x00RRGGBB icon images, rows top-down; null where absent.
  const std::uint32_t* icon32 = nullptr; // 32 x 32
  const std::uint32_t* icon16 = nullptr; // 16 x 16
  // Optional opacity of each icon pixel (255 opaque, 0 transparent), rows
  // top-down like the images; null: every pixel opaque.
  const std::uint8_t* icon32_alpha = nullptr; // 32 x 32
  const std::uint8_t* icon16_alpha = nullptr; // 16 x 16
};

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

// Key codes are the classic virtual-key numbers (13 Enter, 32 Space, 8 Back,
// 27 Escape, 37-40 arrows, '0'-'9', 'A'-'Z').
struct Event {
  enum class Kind {
    Quit,        // the desktop asks the program to end (logout)
    Close,       // the close box of a window
    KeyDown,     // key
    TextInput,   // text: committed text, UTF-8
    TextEditing, // text: the input method's composition, UTF-8; cursor
    MouseMove,   // x, y in client pixels
    MouseDown,   // x, y, button
    MouseUp,     // x, y, button
    Expose,      // the window must be presented again
    FocusLost,
    FocusGained,
    KeyUp,      // key
    MouseWheel, // x, y: the pointer; wheel: notches, positive away from the user
  };
  Kind kind = Kind::Expose;
  WindowId window = 0;
  int x = 0, y = 0;
  int button = 1; // 1 left, 2 middle, 3 right
  int key = 0;
  int wheel = 0;
  bool shift = false, ctrl = false, alt = false;
  std::string text;
  int cursor = 0;
};

// What a window draws at the resolution of the screen over its enlarged
// picture: its text, sharp. Called only when the enlargement is 2 or more.
class DeviceLayer {
public:
  virtual ~DeviceLayer() = default;
  // `area` of the window (its own pixels) has just been enlarged `scale`
  // times into `pixels`, which points at the enlarged area's top left.
  virtual void Draw(int scale, Rect area, std::uint32_t* pixels, std::ptrdiff_t stride_bytes) const = 0;
};

class Backend {
public:
  virtual ~Backend() = default;

  // ---- windows ----
  // The toolkit creates a window, moves it, then shows it with ShowWindow
  // (a window may start hidden); it presents its whole client area at once.
  virtual WindowId CreateWindow(const WindowSpec& spec) = 0;
  virtual void DestroyWindow(WindowId window) = 0;
  virtual void ShowWindow(WindowId window, bool shown) = 0;
  // Outer top-left corner on the screen, in screen pixels.
  virtual void MoveWindow(WindowId window, int x, int y) = 0;
  virtual void GetWindowPosition(WindowId window, int* x, int* y) = 0;
  // Sizes of the frame the desktop draws around the client area.
  virtual void GetFrameSize(WindowId window, int* left, int* top, int* right, int* bottom) = 0;
  // Brings the window forward and gives it the keyboard, but only while the
  // program holds the keyboard (or shows its first window): a program in
  // the background never takes the focus from another.
  virtual void RaiseWindow(WindowId window) = 0;
  virtual void ScreenSize(int* width, int* height) = 0;
  // The usable area of the display that holds the window's owner (the
  // window itself when it has none), in the window's units: where it is
  // centred.
  virtual Rect WorkArea(WindowId /*window*/) {
    int w = 0, h = 0;
    ScreenSize(&w, &h);
    return {0, 0, w, h};
  }
  // Fullscreen: the window fills its display, its content enlarged by the
  // largest whole factor that fits, centred on black. Pointer positions map
  // back to the window's own pixels.
  virtual void SetFullscreen(WindowId /*window*/, bool /*on*/) {}
  virtual bool IsFullscreen(WindowId /*window*/) { return false; }

  // ---- pixels ----
  // Shows the rectangle `dirty` of a client-sized 0x00RRGGBB framebuffer.
  // Enlarged, the picture then gets `sharp` drawn over it (may be null).
  virtual void Present(WindowId window, const std::uint32_t* pixels, int stride_bytes, Rect dirty,
                       const DeviceLayer* sharp) = 0;
  void Present(WindowId window, const std::uint32_t* pixels, int stride_bytes, Rect dirty) {
    Present(window, pixels, stride_bytes, dirty, nullptr);
  }
  // The enlargement the window is presented at now (its fit in fullscreen).
  virtual int WindowScale(WindowId /*window*/) { return Scale(); }

  // ---- events and time ----
  // The next event, waiting until `deadline` (absolute, in Now() units) at the
  // most; nullopt when the deadline passed first. A deadline <= Now() polls.
  virtual std::optional<Event> WaitEvent(Millis deadline) = 0;
  virtual Millis Now() = 0;
  virtual void Sleep(Millis ms) = 0;

  // ---- text input ----
  // The input method is active for `window`; the composition is shown near `area`.
  virtual void StartTextInput(WindowId window, Rect area) = 0;
  virtual void StopTextInput() = 0;

  // ---- presentation scale ----
  // Whole-pixel enlargement for high-density screens, chosen per display
  // (this is the first display's). Everything above the backend works in
  // the windows' own pixels: the backend enlarges what it presents, maps
  // pointer positions back before delivering them, and takes and gives
  // window positions and the screen size in those same units.
  virtual int Scale() const { return 1; }

  // ---- audio ----
  // The sound output, owned by the backend: SDL's audio device on SDL, a recording
  // double on the headless backend's virtual clock.
  virtual media::SoundService& Sound() = 0;

  // ---- speech ----
  // Reads text aloud; the default says nothing and is never available.
  virtual media::SpeechService& Speech() {
    static media::NoSpeech none;
    return none;
  }

  // ---- optional ----
  // The caption changed after the window was created (UTF-8).
  virtual void SetWindowCaption(WindowId /*window*/, const std::string& /*caption*/) {}
};

} // namespace backend
