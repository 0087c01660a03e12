// The base of everything a window owns: named components (controls and
// timers), and controls with a place, a size, visibility, z-order, focus
// and pointer events.
//
// Game code owns its controls as members of its window class and names them
// as the design does:
//
//   class Form1 : public forms::Window {
//     forms::PictureBox main{*this, "main"};
//     forms::Label lbl_Chapter{main, "lbl_Chapter"};   // a child of main
//     forms::Timer tm_Auto{*this, "tm_Auto"};
//   };
//
// A control registers with its parent when constructed and leaves it when
// destroyed; later-created controls lie above earlier ones. Declare a
// container before the controls it holds.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/forms/types.h"

namespace forms {

class Window;
class Control;
class PictureBox;
class Frame;
class PaintContext;

// Where a control lives: directly on a window or inside a container control
// (a picture surface or a frame).
class ParentRef {
public:
  ParentRef(Window& window) : window_(&window) {}
  ParentRef(PictureBox& box);
  ParentRef(Frame& frame);
  Window& window() const { return *window_; }
  Control* control() const { return control_; }

private:
  Window* window_;
  Control* control_ = nullptr;
};

// A named member of a window. Names are for finding a component from a test
// (Window::Find); control-array elements are named "pic_new(0)".
class Component {
public:
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  const std::string& name() const { return name_; }
  Window& window() const { return *window_; }

protected:
  Component(Window& window, std::string name);

private:
  Window* window_;
  std::string name_;
};

class Control : public Component {
public:
  ~Control() override;

  // ---- place and size, in the parent's client pixels ----
  int left() const { return rect_.x; }
  int top() const { return rect_.y; }
  int width() const { return rect_.width; }
  int height() const { return rect_.height; }
  void set_left(int x);
  void set_top(int y);
  void set_width(int w);
  void set_height(int h);
  void Move(int left, int top);
  void Move(int left, int top, int width, int height);
  const Rect& rect() const { return rect_; }
  // Outer rectangle in the window's client coordinates (may lie partly or
  // wholly outside the client area: it is clipped when drawn).
  Rect RectInWindow() const;
  // Where children sit: inside the frame, if the control has one.
  virtual Rect ClientRectInWindow() const;

  // ---- state ----
  bool visible() const { return visible_; }
  void set_visible(bool v);
  // Visible, and every container up to the window visible too.
  bool is_shown() const;
  bool enabled() const { return enabled_; }
  void set_enabled(bool e);
  bool is_enabled() const; // enabled, and every container up to the window too

  // A free text for the program's own use.
  std::u16string tag;

  // ---- tree ----
  Control* parent() const { return parent_; } // nullptr: directly on the window
  const std::vector<Control*>& children() const { return children_; }
  // Topmost last. BringToFront is the classic ZOrder 0, SendToBack ZOrder 1.
  void BringToFront();
  void SendToBack();

  // ---- focus ----
  virtual bool can_take_focus() const { return false; }
  bool tab_stop = true; // with can_take_focus: reached by Tab, and first focus
  void SetFocus();
  bool has_focus() const;

  // ---- painting ----
  // Invalidate repaints this control soon: when the loop next runs (a pump,
  // the modal loop, the main loop). RefreshNow repaints it at once: composes
  // it, its children and whatever lies above it into the window framebuffer
  // and presents that rectangle before it returns.
  void Invalidate();
  void RefreshNow();

  // ---- events ----
  // Click: a press and release of the left button on this control. Pointer
  // events go to the topmost shown control under the pointer (children
  // before their container); a disabled control swallows them. Between a
  // press and its release the pressed control receives the moves.
  std::function<void()> on_click;
  std::function<void(const MouseEvent&)> on_mouse_move;
  std::function<void(const MouseEvent&)> on_mouse_down;
  std::function<void(const MouseEvent&)> on_mouse_up;

  // Children painted (and hit) inside ClientRectInWindow.
  virtual bool is_container() const { return false; }
  // Paint covers every pixel of the control's rectangle, so whatever lies
  // below it need not be painted first.
  virtual bool is_opaque() const { return false; }

protected:
  Control(ParentRef parent, std::string name, int left, int top, int width, int height);
  // Sets a property of the control's look and repaints it soon.
  template <class T, class V>
  void Restyle(T& field, V&& value) {
    field = std::forward<V>(value);
    Invalidate();
  }

  // ---- what each kind of control does; the window's dispatch calls these ----
  // Draws the control (not its children) at pc.rect(), within pc.clip().
  virtual void Paint(PaintContext& pc);
  virtual void HandleMouseDown(const MouseEvent& e);
  // inside: the release happened over this control (a click follows).
  virtual void HandleMouseUp(const MouseEvent& e, bool inside);
  virtual void HandleMouseMove(const MouseEvent& e);
  virtual void HandleClick();
  // key may be set to 0 to swallow it. Returns whether the control used it.
  virtual bool HandleKeyDown(int& key, int shift);
  virtual void HandleTextInput(std::u16string_view) {}
  virtual void HandleComposition(std::u16string_view, int /*cursor*/) {}
  virtual void FocusChanged(bool /*focused*/) {}
  // Whether pointer events at this point (own coordinates) hit the control.
  virtual bool HitTest(int x, int y) const;
  // After a change of width or height.
  virtual void Resized() {}

private:
  friend class Window;
  friend class Application;
  friend class ParentRef;
  void AddChild(Control* child);
  void RemoveChild(Control* child);

  Control* parent_;
  Rect rect_;
  bool visible_ = true;
  bool enabled_ = true;
  std::vector<Control*> children_;
};

} // namespace forms
