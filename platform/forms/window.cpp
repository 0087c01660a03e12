/*
 * Runs a window from loading to unloading, and its painting, focus and input in between. Load
 * makes an off-screen framebuffer, Show adds the backend's native window, and ReleaseAll takes
 * both down again. Changes gather in dirty_ until PaintPending draws that area into the
 * framebuffer and presents it. Dispatch takes backend events and routes keys by focus_ and the
 * pointer by hit test or capture_. Handlers may unload the window or move the focus, so state is
 * checked again after many of the calls to them.
 */
#include "platform/forms/window.h"

#include <algorithm>
#include <cassert>

#include "platform/backend/enlarge.h"
#include "platform/forms/application.h"
#include "platform/forms/controls.h"
#include "platform/forms/paint.h"
#include "platform/forms/timer.h"

namespace forms {

// The rows of a bitmap as 0x00RRGGBB (monochrome: white or black).
static std::vector<std::uint32_t> RowsOf(gdi::HBITMAP bitmap, int size) {
  std::vector<std::uint32_t> pixels;
  gdi::HDC dc = gdi::CreateCompatibleDC(nullptr);
  gdi::HGDIOBJ old = gdi::SelectObject(dc, bitmap);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // A COLORREF has red in its low byte, the result has it in bits 16 to 23: pure red
      // 0x000000FF becomes 0x00FF0000.
      const gdi::COLORREF c = gdi::GetPixel(dc, x, y);
      pixels.push_back((std::uint32_t(gdi::GetRValue(c)) << 16) | (std::uint32_t(gdi::GetGValue(c)) << 8) |
                       gdi::GetBValue(c));
    }
  gdi::SelectObject(dc, old);
  gdi::DeleteDC(dc);
  return pixels;
}

WindowIcon WindowIcon::FromPicture(const media::Picture& picture) {
  WindowIcon out;
  // The vectors stay empty, and CreateNative, which checks their sizes, then passes no icon.
  if (picture.empty() || picture.width() <= 0 || picture.height() <= 0) return out;
  auto render = [&](int size, std::vector<std::uint32_t>* pixels, std::vector<std::uint8_t>* alpha) {
    if (picture.type() == media::kPicTypeIcon) {
      auto* copy = static_cast<gdi::HICON>(gdi::CopyImage(picture.handle(), gdi::IMAGE_ICON, size, size, 0));
      gdi::ICONINFO info{};
      if (!copy || !gdi::GetIconInfo(copy, &info)) {
        if (copy) gdi::DestroyIcon(copy);
        return;
      }
      *pixels = RowsOf(info.hbmColor, size);
      for (std::uint32_t m : RowsOf(info.hbmMask, size)) alpha->push_back(m ? 0 : 255); // 1 = transparent
      // GetIconInfo gives the caller two new bitmaps, which do not go away with the icon and need
      // deleting on their own.
      gdi::DeleteObject(info.hbmColor);
      gdi::DeleteObject(info.hbmMask);
      gdi::DestroyIcon(copy);
    } else if (picture.type() == media::kPicTypeBitmap) {
      gdi::HDC dc = gdi::CreateCompatibleDC(nullptr);
      gdi::HBITMAP bits = gdi::CreateCompatibleBitmap(nullptr, size, size);
      gdi::HGDIOBJ old = gdi::SelectObject(dc, bits);
      gdi::HDC src = gdi::CreateCompatibleDC(nullptr);
      gdi::HGDIOBJ old_src = gdi::SelectObject(src, picture.handle());
      // A bitmap has no mask, so the alpha vectors stay empty and CreateNative passes no alpha for
      // it.
      gdi::StretchBlt(dc, 0, 0, size, size, src, 0, 0, picture.width(), picture.height(), gdi::SRCCOPY);
      gdi::SelectObject(src, old_src);
      gdi::DeleteDC(src);
      // The bitmap leaves this context before RowsOf selects it into another, since it can be in
      // just one at a time.
      gdi::SelectObject(dc, old);
      gdi::DeleteDC(dc);
      *pixels = RowsOf(bits, size);
      gdi::DeleteObject(bits);
    }
  };
  render(32, &out.pixels32, &out.alpha32);
  render(16, &out.pixels16, &out.alpha16);
  return out;
}

Window::Window(std::string name) : name_(std::move(name)) {}

Window::~Window() {
  // Destruction frees the resources without going through Unload, so on_unload does not run here.
  if (loaded_) ReleaseAll();
}

// ---- look and placement ----

void Window::set_caption(std::u16string caption) {
  caption_ = std::move(caption);
  if (native_ && Application::Exists()) Application::Current().backend().SetWindowCaption(native_, ToUtf8(caption_));
}

void Window::set_client_size(int width, int height) {
  // At least one pixel each way, so a bitmap can be made for any size asked for.
  client_width_ = std::max(1, width);
  client_height_ = std::max(1, height);
  if (fb_dc_) {
    // The framebuffer's bitmap must be out of the context before it is deleted. Nothing painted
    // earlier is in the new one, so held_ is emptied and the whole client area is marked for
    // painting.
    gdi::SelectObject(fb_dc_, fb_old_);
    gdi::DeleteObject(fb_bitmap_);
    fb_bitmap_ = gdi::CreateCompatibleBitmap(nullptr, client_width_, client_height_);
    fb_old_ = gdi::SelectObject(fb_dc_, fb_bitmap_);
    held_.clear();
    Invalidate();
  }
}

void Window::set_back_color(Colour c) {
  back_color_ = c;
  Invalidate();
}

void Window::set_picture(media::Picture picture) {
  picture_ = std::move(picture);
  Invalidate();
}

void Window::set_fullscreen(bool on) {
  fullscreen_ = on;
  if (native_) Application::Current().backend().SetFullscreen(native_, on);
}

bool Window::fullscreen() const {
  return native_ ? Application::Current().backend().IsFullscreen(native_) : fullscreen_;
}

int Window::left() const {
  if (!native_) return pos_x_;
  int x = 0, y = 0;
  Application::Current().backend().GetWindowPosition(native_, &x, &y);
  return x;
}

int Window::top() const {
  if (!native_) return pos_y_;
  int x = 0, y = 0;
  Application::Current().backend().GetWindowPosition(native_, &x, &y);
  return y;
}

void Window::set_left(int x) { Move(x, top()); }
void Window::set_top(int y) { Move(left(), y); }

void Window::Move(int left, int top) {
  // Remembered even without a native window: CreateNative applies it later, and has_position_ then
  // wins over centring.
  pos_x_ = left;
  pos_y_ = top;
  has_position_ = true;
  if (native_) Application::Current().backend().MoveWindow(native_, left, top);
}

FrameSizes Window::frame_sizes() const {
  // Without a native window the frame counts as zero, so width() and height() then give the client
  // size.
  FrameSizes f;
  if (native_) Application::Current().backend().GetFrameSize(native_, &f.left, &f.top, &f.right, &f.bottom);
  return f;
}

int Window::width() const {
  const FrameSizes f = frame_sizes();
  return client_width_ + f.left + f.right;
}

int Window::height() const {
  const FrameSizes f = frame_sizes();
  return client_height_ + f.top + f.bottom;
}

// ---- life ----

void Window::Load() {
  if (loaded_ || loading_) return;
  assert(Application::Exists() && "a window loads inside an Application");
  Application& app = Application::Current();
  // While the application is ending the window stays unloaded, which Show checks for after calling
  // this.
  if (app.ending()) return;
  // Set before anything below runs: Invalidate and Timer::Restart do nothing useful for a window
  // that is not loaded. loading_ is a separate mark that lasts until on_load has returned.
  loaded_ = true;
  loading_ = true;
  fb_dc_ = gdi::CreateCompatibleDC(nullptr);
  fb_bitmap_ = gdi::CreateCompatibleBitmap(nullptr, client_width_, client_height_);
  fb_old_ = gdi::SelectObject(fb_dc_, fb_bitmap_);
  held_.clear();
  dirty_ = {0, 0, client_width_, client_height_};
  app.WindowLoaded(this);
  // Timers created before loading have had no due time so far; their countdown starts here, ahead
  // of on_load.
  for (Timer* t : timers_) t->Restart();
  if (auto f = on_load) f();
  loading_ = false;
}

void Window::CreateNative() {
  backend::Backend& be = Application::Current().backend();
  backend::WindowSpec spec;
  spec.caption = ToUtf8(caption_);
  spec.client_width = client_width_;
  spec.client_height = client_height_;
  spec.frame = border_ == WindowBorder::None          ? backend::Frame::None
               : border_ == WindowBorder::FixedDialog ? backend::Frame::FixedDialog
                                                      : backend::Frame::FixedSingle;
  spec.close_box = close_box_;
  spec.in_taskbar = in_taskbar_;
  spec.owner = owner_ && owner_->is_loaded() ? owner_->native_ : 0;
  spec.fullscreen = fullscreen_;
  // The pixels are passed only when there are exactly 32 * 32 = 1024 of them. The pointers lead
  // into icon_ and are not copies.
  if (icon_.pixels32.size() == 32 * 32) spec.icon32 = icon_.pixels32.data();
  if (icon_.pixels16.size() == 16 * 16) spec.icon16 = icon_.pixels16.data();
  if (spec.icon32 && icon_.alpha32.size() == 32 * 32) spec.icon32_alpha = icon_.alpha32.data();
  if (spec.icon16 && icon_.alpha16.size() == 16 * 16) spec.icon16_alpha = icon_.alpha16.data();
  native_ = be.CreateWindow(spec);
  if (has_position_) {
    be.MoveWindow(native_, pos_x_, pos_y_);
  } else if (start_position_ == StartPosition::CenterScreen) {
    // Centring comes after creation because the frame sizes are asked of the native window. With a
    // work area 1920 wide and a window 400 wide including its frame, x is the area's left edge
    // plus 760.
    const Rect area = be.WorkArea(native_);
    const FrameSizes f = frame_sizes();
    const int w = client_width_ + f.left + f.right, h = client_height_ + f.top + f.bottom;
    be.MoveWindow(native_, area.x + (area.width - w) / 2, area.y + (area.height - h) / 2);
  }
}

void Window::Show() {
  Load();
  // Load may have refused, or on_load may have unloaded the window again.
  if (!loaded_) return;
  if (!native_) {
    CreateNative();
    // Focus given before the window existed (a text box's input method
    // needs the native window) is given again now.
    if (focus_) focus_->FocusChanged(true);
  }
  // If no control has been given the focus, the first in the tab order gets it.
  if (!focus_) MoveFocus(true);
  if (!shown_) {
    // Painting is skipped until this is set, so it comes before the Invalidate and PaintPending
    // that bring up the first picture.
    shown_ = true;
    Application::Current().backend().ShowWindow(native_, true);
    Invalidate();
  }
  Application::Current().backend().RaiseWindow(native_);
  PaintPending();
}

void Window::ShowModal(Window* owner) { Application::Current().ShowModal(*this, owner); }

void Window::Unload() {
  if (!loaded_ || unloading_) return;
  // Stops a second Unload called from within on_unload, and keeps the focus observer quiet while
  // the focus is dropped.
  unloading_ = true;
  if (auto f = on_unload) f();
  ReleaseAll();
  unloading_ = false;
}

void Window::ReleaseAll() {
  if (!loaded_) return;
  // Done first, so the control hears that it lost the focus while the window is still loaded and
  // its native window exists.
  SetFocusTo(nullptr);
  loaded_ = false;
  shown_ = false;
  loading_ = false;
  capture_ = nullptr;
  capture_background_ = false;
  buttons_ = 0;
  for (Timer* t : timers_) {
    // The fields are cleared directly, hold included. Since enabled_ is now false, loading the
    // window again does not start the timers by itself; they have to be enabled anew.
    t->enabled_ = false;
    t->due_ = -1;
    t->held_ = false;
    t->left_ = -1;
  }
  if (Application::Exists()) {
    Application& app = Application::Current();
    if (native_) app.backend().DestroyWindow(native_);
    app.WindowUnloaded(this);
  }
  native_ = 0;
  if (fb_dc_) {
    // The order matters: the original bitmap goes back in, then the framebuffer's bitmap can be
    // deleted, and the context last.
    gdi::SelectObject(fb_dc_, fb_old_);
    gdi::DeleteObject(fb_bitmap_);
    gdi::DeleteDC(fb_dc_);
  }
  fb_dc_ = nullptr;
  fb_bitmap_ = nullptr;
  fb_old_ = nullptr;
  held_.clear();
  dirty_ = {};
}

// ---- components ----

void Window::AddChild(Control* c) { children_.push_back(c); }
void Window::RemoveChild(Control* c) { std::erase(children_, c); }
void Window::AddComponent(Component* c) { components_.push_back(c); }
void Window::RemoveComponent(Component* c) { std::erase(components_, c); }
void Window::AddTimer(Timer* t) { timers_.push_back(t); }
void Window::RemoveTimer(Timer* t) { std::erase(timers_, t); }

void Window::ComponentGone(Control* c) {
  // The pointers are just dropped, with no FocusChanged call on a control that is going away.
  if (focus_ == c) focus_ = nullptr;
  if (capture_ == c) capture_ = nullptr;
}

static bool IsWithin(const Control* c, const Control* ancestor) {
  // The walk starts at c itself, so a control counts as within itself.
  for (; c; c = c->parent())
    if (c == ancestor) return true;
  return false;
}

void Window::ComponentHidden(Control* c) {
  // Hiding a container also takes the focus and the capture from anything nested in it. Unlike in
  // ComponentGone, the control is told that it lost the focus.
  if (focus_ && IsWithin(focus_, c)) SetFocusTo(nullptr);
  if (capture_ && IsWithin(capture_, c)) capture_ = nullptr;
}

Component* Window::Find(std::string_view name) const {
  // If names repeat, the component registered first is found.
  for (Component* c : components_)
    if (c->name() == name) return c;
  return nullptr;
}

Control* Window::HitIn(const std::vector<Control*>& list, int x, int y, const Rect& clip) {
  // Walked backwards because later siblings are painted over earlier ones, so the topmost is asked
  // first.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    Control* c = *it;
    if (!c->visible()) continue;
    const Rect r = Intersect(c->RectInWindow(), clip);
    if (!Contains(r, x, y)) continue;
    if (c->is_container()) {
      // Children are found only within the container's client area, the same limit PaintTree draws
      // them with.
      const Rect inner = Intersect(c->ClientRectInWindow(), r);
      if (Control* child = HitIn(c->children(), x, y, inner)) return child;
    }
    const Rect own = c->ClientRectInWindow();
    // A control may turn the point down, and the search then goes on to the siblings beneath it.
    if (c->HitTest(x - own.x, y - own.y)) return c;
  }
  return nullptr;
}

Control* Window::ControlAt(int x, int y) const { return HitIn(children_, x, y, {0, 0, client_width_, client_height_}); }

namespace {
Window::FocusObserver& TheFocusObserver() {
  // One observer serves every window; it is built on first use.
  static Window::FocusObserver observer;
  return observer;
}
} // namespace

void Window::SetFocusObserver(FocusObserver observer) { TheFocusObserver() = std::move(observer); }

void Window::SetFocusTo(Control* c) {
  if (focus_ == c) return;
  Control* old = focus_;
  // Changed before either control is told, so both see the new state. FocusChanged may itself move
  // the focus; the checks of focus_ == c below then keep this outer call from announcing a control
  // that no longer has it.
  focus_ = c;
  if (old) old->FocusChanged(false);
  if (focus_ == c && c) c->FocusChanged(true);
  if (focus_ == c && !unloading_)
    if (const FocusObserver observer = TheFocusObserver()) observer(*this, c);
}

void Window::MoveFocus(bool forward) {
  std::vector<Control*> order;
  // The tab order is the order in which components were registered, across containers.
  for (Component* comp : components_)
    if (auto* c = dynamic_cast<Control*>(comp))
      if (c->can_take_focus() && c->tab_stop && c->is_shown() && c->is_enabled()) {
        // Of a group of option buttons only the chosen one (or the focused).
        if (auto* o = dynamic_cast<OptionButton*>(c); o && !o->reached_by_tab() && c != focus_) continue;
        order.push_back(c);
      }
  if (order.empty()) return;
  auto it = std::find(order.begin(), order.end(), focus_);
  std::size_t i = 0;
  // When the focus is not in the list, going forward starts at the first entry and going back at
  // the last. Otherwise it wraps: with 3 entries, going back from 0 gives (0 + 2) % 3 = 2.
  if (it == order.end()) i = forward ? 0 : order.size() - 1;
  else i = (std::size_t(it - order.begin()) + (forward ? 1 : order.size() - 1)) % order.size();
  SetFocusTo(order[i]);
}

Control* Window::DefaultButton() const {
  for (Component* comp : components_)
    if (auto* b = dynamic_cast<CommandButton*>(comp))
      if (b->is_default() && b->is_shown() && b->is_enabled()) return b;
  return nullptr;
}

// ---- painting ----

void Window::Invalidate() { Invalidate({0, 0, client_width_, client_height_}); }

void Window::Invalidate(const Rect& r) {
  if (!loaded_) return;
  // One rectangle covers all pending changes, so two small ones in opposite corners lead to a
  // repaint of everything between them.
  dirty_ = Union(dirty_, Intersect(r, {0, 0, client_width_, client_height_}));
}

void Window::RefreshNow() {
  Invalidate();
  PaintPending();
}

void Window::RefreshNow(const Rect& r) {
  if (!shown_) return;
  const Rect area = Intersect(r, {0, 0, client_width_, client_height_});
  if (IsEmpty(area)) return;
  // Paints at once and leaves dirty_ as it is; other pending changes still wait for PaintPending.
  Paint(area);
  Present(area);
}

void Window::PaintPending() {
  if (!shown_ || IsEmpty(dirty_)) return;
  const Rect area = dirty_;
  // Cleared before painting, so that an Invalidate made while painting is kept for the next round.
  dirty_ = {};
  Paint(area);
  Present(area);
}

void Window::PaintTree(gdi::HDC dc, Control* c, const Rect& clip) {
  if (!c->visible()) return;
  const Rect rect = c->RectInWindow();
  const Rect visible = Intersect(rect, clip);
  if (IsEmpty(visible)) return;
  PaintContext pc(dc, rect, visible);
  c->Paint(pc);
  // Whatever other controls had recorded as intact under this area no longer is. A child painted
  // over a picture box thus makes the box draw itself again next time.
  PaintedOver(c, visible);
  if (!c->is_container()) return;
  const Rect inner = Intersect(c->ClientRectInWindow(), visible);
  if (IsEmpty(inner)) return;
  for (Control* child : c->children()) PaintTree(dc, child, inner);
}

void Window::Paint(const Rect& area) {
  if (!fb_dc_) return;
  // From the first window shown enlarged on, text is kept to be drawn again sharp.
  if (native_ && Application::Current().backend().WindowScale(native_) >= 2) gdi::KeepTextForScaling(true);
  // Start at the topmost opaque control that covers the whole area: what
  // lies below it would only be painted over (the stage's refreshes).
  std::size_t first = children_.size();
  // Stops with first one past the covering control, or at 0 when there is none. With 4 children
  // and the cover at index 2 it stops at 3; the decrement below makes it 2, and children 2 and 3
  // are painted.
  while (first > 0) {
    const Control* c = children_[first - 1];
    if (c->visible() && c->is_opaque() && Intersect(c->RectInWindow(), area) == area) break;
    --first;
  }
  if (first == 0) {
    PaintContext pc(fb_dc_, {0, 0, client_width_, client_height_}, area);
    // The whole client area is named, but the context's clip limits the fill to the area being
    // painted.
    pc.Fill({0, 0, client_width_, client_height_}, back_color_);
    pc.DrawPicture(picture_, 0, 0);
    PaintedOver(nullptr, area);
  } else {
    --first;
  }
  for (std::size_t i = first; i < children_.size(); ++i) PaintTree(fb_dc_, children_[i], area);
}

bool Window::StillHolds(const Control* by, const Rect& r, std::uint64_t look) const {
  // All three must match: a box that moved or changed its look since the record was made has to
  // paint again.
  return std::any_of(held_.begin(), held_.end(),
                     [&](const Held& h) { return h.by == by && h.rect == r && h.look == look; });
}

void Window::Holds(const Control* by, const Rect& r, std::uint64_t look) {
  // Each control has at most one record; a newer one replaces it.
  for (Held& h : held_)
    if (h.by == by) {
      h = {by, r, look};
      return;
    }
  held_.push_back({by, r, look});
}

void Window::PaintedOver(const Control* by, const Rect& r) {
  std::erase_if(held_, [&](const Held& h) { return h.by != by && !IsEmpty(Intersect(h.rect, r)); });
}

namespace {

// The framebuffer's text, drawn again at the screen's resolution.
class SharpText final : public backend::DeviceLayer {
public:
  // Borrows the bitmap without owning it, so it must not outlive the framebuffer.
  explicit SharpText(gdi::HBITMAP framebuffer) : framebuffer_(framebuffer) {}
  void Draw(int scale, backend::Rect area, std::uint32_t* pixels, std::ptrdiff_t stride_bytes) const override {
    gdi::DrawTextAtScale(framebuffer_, scale, {area.x, area.y, area.x + area.width, area.y + area.height}, pixels,
                         stride_bytes);
  }

private:
  gdi::HBITMAP framebuffer_;
};

} // namespace

void Window::Present(const Rect& area) {
  if (!native_ || !fb_bitmap_) return;
  // Read only: a view to write through would count a change, and the text the framebuffer holds would be let go.
  const gdi::PixelsView view = gdi::ReadBitmap(fb_bitmap_);
  if (!view.row0) return;
  // Lives on the stack for the length of the Present call below.
  const SharpText sharp(fb_bitmap_);
  Application::Current().backend().Present(native_, reinterpret_cast<const std::uint32_t*>(view.row0), view.stride,
                                           area, &sharp);
}

int Window::presentation_scale() const { return native_ ? Application::Current().backend().WindowScale(native_) : 1; }

// Builds the enlarged picture in the caller's buffer, without the backend's window: the pixels are
// enlarged first, then from scale 2 on the text is drawn sharp over them. The buffer must have
// room for the client size times scale.
void Window::DrawAtScale(int scale, std::uint32_t* pixels, std::ptrdiff_t stride_bytes) const {
  if (!fb_bitmap_) return;
  const gdi::PixelsView view = gdi::ReadBitmap(fb_bitmap_);
  if (!view.row0) return;
  const backend::Rect all{0, 0, client_width_, client_height_};
  backend::EnlargeRect(reinterpret_cast<const std::uint32_t*>(view.row0), view.stride, all, scale, pixels,
                       int(stride_bytes));
  if (scale >= 2) SharpText(fb_bitmap_).Draw(scale, all, pixels, stride_bytes);
}

gdi::COLORREF Window::PixelAt(int x, int y) const {
  // An unloaded window has no framebuffer to read from.
  if (!fb_dc_) return gdi::CLR_INVALID;
  return gdi::GetPixel(fb_dc_, x, y);
}

// ---- input ----

static int ShiftOf(const backend::Event& e) {
  return (e.shift ? kShiftMask : 0) | (e.ctrl ? kCtrlMask : 0) | (e.alt ? kAltMask : 0);
}

static int ButtonBit(int backend_button) {
  // The backend counts 1 as left and 3 as right; any other number is taken as the middle button.
  return backend_button == 1 ? kLeftButton : backend_button == 3 ? kRightButton : kMiddleButton;
}

void Window::Dispatch(const backend::Event& e) {
  using Kind = backend::Event::Kind;
  // The filter sees input first and swallows it by returning true. Expose and FocusGained pass it
  // by, so a filter cannot hold up a needed repaint.
  if (e.kind != Kind::Expose && e.kind != Kind::FocusGained && input_filter && input_filter(e)) return;
  switch (e.kind) {
  case Kind::KeyDown: DispatchKey(e.key, ShiftOf(e)); break;
  case Kind::TextInput:
    if (focus_ && focus_->is_enabled()) focus_->HandleTextInput(FromUtf8(e.text));
    break;
  case Kind::TextEditing:
    if (focus_ && focus_->is_enabled()) focus_->HandleComposition(FromUtf8(e.text), e.cursor);
    break;
  case Kind::MouseMove:
  case Kind::MouseDown:
  case Kind::MouseUp: DispatchMouse(e); break;
  case Kind::Close: {
    // A handler decides alone when there is one; otherwise the window closes if it has a close
    // box.
    const bool close = on_close_request ? on_close_request() : close_box_;
    if (close) Unload();
    break;
  }
  case Kind::Expose: Invalidate(); break;
  default: break;
  }
}

void Window::DispatchKey(int key, int shift) {
  // Keys go through fixed stages, each of which can end the journey: the shortcut handler, the
  // window's preview, the focused control, Tab, Return for the default button, and last the
  // window's own handler.
  if (auto f = on_shortcut)
    if (f(key, shift)) return;
  if (key_preview_) {
    if (auto f = on_key_down) f(key, shift);
    // The handler may have unloaded the window, and a key of 0 means that it has been used up.
    if (!loaded_ || key == 0) return;
  }
  // A hidden or disabled control gets no keys, and the window is then treated as having none in
  // focus.
  Control* f = focus_ && focus_->is_shown() && focus_->is_enabled() ? focus_ : nullptr;
  if (f && f->HandleKeyDown(key, shift)) return;
  // HandleKeyDown takes the key by reference, so a control can return false and still end the key
  // by setting it to 0.
  if (!loaded_ || key == 0) return;
  if (key == key::Tab) {
    MoveFocus(!(shift & kShiftMask));
    return;
  }
  if (key == key::Return)
    if (auto* b = dynamic_cast<CommandButton*>(DefaultButton())) {
      b->Press();
      return;
    }
  // With key preview the handler has already run above and must not run twice. Without it, the
  // window hears just the keys for which no focused control was available.
  if (!key_preview_ && !f)
    if (auto h = on_key_down) h(key, shift);
}

void Window::DispatchMouse(const backend::Event& e) {
  using Kind = backend::Event::Kind;
  const int shift = ShiftOf(e);
  auto local = [&](Control* c, int button) {
    // Window coordinates become the control's own by taking off its client corner: x = 50 over a
    // control whose client area starts at 40 gives 10.
    const Rect r = c->ClientRectInWindow();
    return MouseEvent{button, shift, e.x - r.x, e.y - r.y};
  };
  const MouseEvent on_window{0, shift, e.x, e.y};

  if (e.kind == Kind::MouseMove) {
    const bool captured = capture_ || capture_background_;
    // While a button is held, moves stay with whatever was pressed. A press on the background
    // leaves target null, so the window gets the moves even over a control.
    Control* target = captured ? capture_ : ControlAt(e.x, e.y);
    if (target) {
      if (target->is_enabled()) target->HandleMouseMove(local(target, buttons_));
    } else if (auto f = on_mouse_move) {
      MouseEvent m = on_window;
      m.button = buttons_;
      f(m);
    }
    return;
  }

  const int bit = ButtonBit(e.button);
  if (e.kind == Kind::MouseDown) {
    buttons_ |= bit;
    Control* target = ControlAt(e.x, e.y);
    // A disabled control swallows the press: it neither takes the capture nor lets the window's
    // on_mouse_down run.
    if (target && !target->is_enabled()) return;
    capture_ = target;
    capture_background_ = !target;
    if (target) {
      if (target->can_take_focus()) SetFocusTo(target);
      // Moving the focus may have run code that unloaded the window or hid the target, which
      // clears capture_; the press is then dropped.
      if (loaded_ && capture_ == target) target->HandleMouseDown(local(target, bit));
    } else if (auto f = on_mouse_down) {
      MouseEvent m = on_window;
      m.button = bit;
      f(m);
    }
    return;
  }

  // MouseUp: to the pressed control; a click when released over it.
  buttons_ &= ~bit;
  // Copied out first, because the capture may be cleared before the release is delivered.
  Control* target = capture_;
  const bool background = capture_background_;
  // The capture lasts until the last button is up: with left and right held, buttons_ is 3, and
  // releasing the right leaves 1 and the capture in place.
  if (buttons_ == 0) {
    capture_ = nullptr;
    capture_background_ = false;
  }
  // Looked up before HandleMouseUp, which may move or hide controls, so the click is judged by
  // what was under the pointer at the release.
  Control* under = ControlAt(e.x, e.y);
  if (target) {
    const bool inside = under == target;
    target->HandleMouseUp(local(target, bit), inside);
    // HandleMouseUp may have unloaded the window. Releasing elsewhere calls the click off, and
    // other buttons do not click.
    if (loaded_ && inside && bit == kLeftButton) target->HandleClick();
  } else if (background) {
    MouseEvent m = on_window;
    m.button = bit;
    if (auto f = on_mouse_up) f(m);
    // A press on the background counts as a click only if it is also released there, not over a
    // control.
    if (loaded_ && !under && bit == kLeftButton)
      if (auto f = on_click) f();
  }
}

} // namespace forms
