// A top-level window: the base class of every form of the game (the shape
// below is compiled in tests/platform/forms/header_examples_test.cpp).
//
//   class Form2 : public forms::Window {
//   public:
//     Form2() : Window("Form2") {
//       set_client_size(300, 300);
//       set_border_style(forms::WindowBorder::FixedDialog);
//       set_close_box(false);
//       on_load = [this] { Form_Load(); };
//       Command1.on_click = [this] { Command1_Click(); };
//     }
//   private:
//     forms::CommandButton Command1{*this, "Command1"};
//     void Form_Load();
//     void Command1_Click();
//   };
//
// Life: constructed (not loaded) -> Load (on_load runs; Show and ShowModal
// load first) -> shown -> Unload (from code or the close box; on_unload
// runs, its timers stop, its native window goes). Unloading never destroys
// the C++ object: whoever owns it destroys it, typically after ShowModal
// returns. An unloaded window is never drawn or touched again by the
// toolkit, so code that pumped can test is_loaded() to see it went.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/forms/control.h"
#include "platform/forms/types.h"
#include "platform/gdi/gdi.h"
#include "platform/media/picture.h"

namespace forms {

class Timer;
class Application;

// Window icon images, 0x00RRGGBB rows top-down; either may be empty. The
// alpha rows (255 opaque, 0 transparent) are empty when every pixel is
// opaque.
struct WindowIcon {
  std::vector<std::uint32_t> pixels32; // 32 x 32
  std::vector<std::uint32_t> pixels16; // 16 x 16
  std::vector<std::uint8_t> alpha32;
  std::vector<std::uint8_t> alpha16;
  // From an icon (type 3) or bitmap (type 1) picture, resized to both sizes.
  static WindowIcon FromPicture(const media::Picture& picture);
};

struct FrameSizes {
  int left = 0, top = 0, right = 0, bottom = 0;
};

class Window {
public:
  explicit Window(std::string name = "");
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  // Releases a window still loaded without running its handlers (the
  // derived part is gone by then): unload first to get on_unload.
  virtual ~Window();

  const std::string& name() const { return name_; }

  // ---- look and placement (set before showing; most also work later) ----
  void set_caption(std::u16string caption);
  const std::u16string& caption() const { return caption_; }
  void set_client_size(int width, int height);
  int client_width() const { return client_width_; }
  int client_height() const { return client_height_; }
  void set_border_style(WindowBorder border) { border_ = border; }
  WindowBorder border_style() const { return border_; }
  void set_close_box(bool on) { close_box_ = on; }
  bool close_box() const { return close_box_; }
  void set_show_in_taskbar(bool on) { in_taskbar_ = on; }
  bool show_in_taskbar() const { return in_taskbar_; }
  void set_start_position(StartPosition p) { start_position_ = p; }
  StartPosition start_position() const { return start_position_; }
  void set_icon(WindowIcon icon) { icon_ = std::move(icon); }
  // Filling the display, the content enlarged by whole factors to fit (the
  // backend's work); set before showing, the window opens that way. Windows
  // are otherwise fixed in size.
  void set_fullscreen(bool on);
  bool fullscreen() const;
  void set_back_color(Colour c);
  Colour back_color() const { return back_color_; }
  // A background picture drawn at (0, 0) at its own size, clipped.
  void set_picture(media::Picture picture);
  const media::Picture& picture() const { return picture_; }

  // Outer edges on the screen, in screen pixels. Set before the window is
  // shown, the position is where it opens (StartPosition::Manual is then
  // implied); set while shown, the window moves.
  int left() const;
  int top() const;
  void set_left(int x);
  void set_top(int y);
  void Move(int left, int top);
  // What the desktop draws around the client area; zeros before the window
  // is first shown.
  FrameSizes frame_sizes() const;
  int width() const; // outer: client + frame
  int height() const;

  // ---- keys ----
  // On: on_key_down sees every key first, before the focused control.
  // Off: it sees only keys that no focused control takes.
  void set_key_preview(bool on) { key_preview_ = on; }
  bool key_preview() const { return key_preview_; }

  // ---- life ----
  void Load();                             // runs on_load once; no-op when loaded
  void Show();                             // modeless: loads, shows, returns at once
  void ShowModal(Window* owner = nullptr); // see Application::ShowModal
  void Unload();                           // runs on_unload; no-op when not loaded
  bool is_loaded() const { return loaded_; }
  bool is_shown() const { return shown_; }
  bool is_modal() const { return modal_; }

  // ---- painting ----
  void Invalidate();              // the whole client area, soon
  void Invalidate(const Rect& r); // client coordinates, soon
  void RefreshNow();              // the whole client area, now
  void RefreshNow(const Rect& r);

  // ---- events ----
  std::function<void()> on_load;
  std::function<void()> on_unload;
  // The desktop asks to close the window (its close box, the window
  // manager's close): answers close (true) or stay. Unset, the window
  // closes when it has a close box.
  std::function<bool()> on_close_request;
  // key: classic virtual-key code; set it to 0 to swallow the key.
  // shift: kShiftMask | kCtrlMask | kAltMask.
  std::function<void(int& key, int shift)> on_key_down;
  // Sees every key before anything else (preview, focus, default button);
  // true takes it. For the window's own shortcuts beyond the design's keys.
  std::function<bool(int key, int shift)> on_shortcut;
  // Over the background: no shown control under the pointer.
  std::function<void(const MouseEvent&)> on_mouse_move;
  std::function<void(const MouseEvent&)> on_mouse_down;
  std::function<void(const MouseEvent&)> on_mouse_up;
  std::function<void()> on_click;
  // Sees each input event aimed at this window (keys, key releases, the
  // pointer, the wheel, focus loss) before anything else; true consumes it.
  // For features layered over a form that must not change what it does.
  std::function<bool(const backend::Event&)> input_filter;

  // Told of every change of keyboard focus in any window (control nullptr:
  // no control has it), after the change. One observer; empty: none.
  using FocusObserver = std::function<void(Window& window, Control* focused)>;
  static void SetFocusObserver(FocusObserver observer);

  // ---- controls ----
  const std::vector<Control*>& controls() const { return children_; } // top level, bottom first
  // By name anywhere in the window ("main", "pic_new(1)", "tm_Auto"); nullptr if none.
  Component* Find(std::string_view name) const;
  template <class T>
  T* FindAs(std::string_view name) const {
    return dynamic_cast<T*>(Find(name));
  }
  // The topmost shown control at a client point, or nullptr for the background.
  Control* ControlAt(int x, int y) const;
  Control* focused() const { return focus_; }
  const std::vector<Timer*>& timers() const { return timers_; }

  // ---- for tests and the backend ----
  backend::WindowId native_id() const { return native_; }
  // The client-sized 32-bit framebuffer, null unless loaded.
  gdi::HDC framebuffer_dc() const { return fb_dc_; }
  // Its pixel at a client point (0x00BBGGRR), CLR_INVALID outside or unloaded.
  gdi::COLORREF PixelAt(int x, int y) const;
  // The enlargement the window is shown at now (1 while not shown).
  int presentation_scale() const;
  // The client area enlarged `scale` times with its text drawn sharp, as the
  // screen shows it: client_width * scale x client_height * scale pixels
  // 0x00RRGGBB. Nothing while unloaded.
  void DrawAtScale(int scale, std::uint32_t* pixels, std::ptrdiff_t stride_bytes) const;

private:
  friend class Control;
  friend class Component;
  friend class Timer;
  friend class Application;
  friend class ParentRef;
  friend class PictureBox;

  void AddChild(Control* c);
  void RemoveChild(Control* c);
  void AddComponent(Component* c);
  void RemoveComponent(Component* c);
  void AddTimer(Timer* t);
  void RemoveTimer(Timer* t);
  void ComponentGone(Control* c);   // focus and capture forget it
  void ComponentHidden(Control* c); // focus leaves it (and its children)
  void SetFocusTo(Control* c);
  void CreateNative();
  void ReleaseAll();
  void PaintPending();
  void Paint(const Rect& area);
  void Present(const Rect& area);
  void Dispatch(const backend::Event& e);
  void DispatchKey(int key, int shift);
  void DispatchMouse(const backend::Event& e);
  void MoveFocus(bool forward);
  Control* DefaultButton() const;
  static Control* HitIn(const std::vector<Control*>& list, int x, int y, const Rect& clip);
  void PaintTree(gdi::HDC dc, Control* c, const Rect& clip);
  // What the framebuffer still holds: a control that paints the same pixels
  // for the same `look` (a picture box) says what it painted over the whole
  // of r; any later paint of anything else over part of r forgets it.
  bool StillHolds(const Control* by, const Rect& r, std::uint64_t look) const;
  void Holds(const Control* by, const Rect& r, std::uint64_t look);
  void PaintedOver(const Control* by, const Rect& r); // by nullptr: the window's own background

  std::string name_;
  std::u16string caption_;
  int client_width_ = 320, client_height_ = 240;
  WindowBorder border_ = WindowBorder::FixedSingle;
  bool close_box_ = true;
  bool in_taskbar_ = true;
  StartPosition start_position_ = StartPosition::CenterScreen;
  WindowIcon icon_;
  Colour back_color_ = gdi::SystemColour(gdi::COLOR_BTNFACE);
  media::Picture picture_;
  bool key_preview_ = false;
  bool fullscreen_ = false;
  bool has_position_ = false;
  int pos_x_ = 0, pos_y_ = 0;

  bool loaded_ = false, shown_ = false, modal_ = false;
  bool loading_ = false, unloading_ = false;
  backend::WindowId native_ = 0;
  Window* owner_ = nullptr;
  gdi::HDC fb_dc_ = nullptr;
  gdi::HBITMAP fb_bitmap_ = nullptr;
  gdi::HGDIOBJ fb_old_ = nullptr;
  Rect dirty_{};
  struct Held {
    const Control* by;
    Rect rect;
    std::uint64_t look;
  };
  std::vector<Held> held_;

  std::vector<Control*> children_;
  std::vector<Component*> components_;
  std::vector<Timer*> timers_;
  Control* focus_ = nullptr;
  Control* capture_ = nullptr;
  bool capture_background_ = false;
  int buttons_ = 0;
};

} // namespace forms
