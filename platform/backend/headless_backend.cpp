/*
 * Plays screen, event queue and clock in memory, so the toolkit runs without a desktop.
 * CreateWindow makes a record with its own image; Present enlarges client pixels into that image,
 * and PresentedPixel and SavePng read it back. The Inject calls append events, which WaitEvent
 * hands out in order. Time is a number that Sleep, WaitEvent and AdvanceClock move forward. Two
 * units meet here: client pixels in events and Present, screen pixels in images, frame constants
 * and the work area; a record's fit converts between them.
 */
#include "platform/backend/headless_backend.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend/enlarge.h"
#include "platform/diag/diagnostics.h"
#include "platform/media/png_writer.h"

namespace backend {

HeadlessBackend::HeadlessBackend() = default;
HeadlessBackend::~HeadlessBackend() = default;

// Destroyed records stay in windows_, so the lookup has to skip them; callers then treat a
// destroyed id just like an unknown one.
HeadlessBackend::WindowRecord* HeadlessBackend::FindMutable(WindowId window) {
  for (auto& r : windows_)
    if (r.id == window && !r.destroyed) return &r;
  return nullptr;
}

const HeadlessBackend::WindowRecord* HeadlessBackend::Find(WindowId window) const {
  return const_cast<HeadlessBackend*>(this)->FindMutable(window);
}

static Event Exposed(WindowId window) {
  Event e;
  e.kind = Event::Kind::Expose;
  e.window = window;
  return e;
}

static bool HasTitleBar(const WindowSpec& s) { return s.frame != Frame::None && (!s.caption.empty() || s.close_box); }

// In screen pixels. Once SetWorkArea has been called, a later SetScreenSize no longer changes the
// result.
Rect HeadlessBackend::PhysicalWorkArea() const {
  return work_area_set_ ? work_area_ : Rect{0, 0, screen_w_, screen_h_};
}

WindowId HeadlessBackend::CreateWindow(const WindowSpec& spec) {
  WindowRecord r;
  r.id = next_id_++;
  r.spec = spec;
  // The icon pointers belong to the caller and the record outlives this call, so the pixels are
  // copied and the stored pointers cleared.
  r.spec.icon32 = r.spec.icon16 = nullptr;
  r.spec.icon32_alpha = r.spec.icon16_alpha = nullptr;
  if (spec.icon32) r.icon32.assign(spec.icon32, spec.icon32 + 32 * 32);
  if (spec.icon16) r.icon16.assign(spec.icon16, spec.icon16 + 16 * 16);
  if (spec.icon32_alpha) r.icon32_alpha.assign(spec.icon32_alpha, spec.icon32_alpha + 32 * 32);
  if (spec.icon16_alpha) r.icon16_alpha.assign(spec.icon16_alpha, spec.icon16_alpha + 16 * 16);
  // A dialog takes its owner's enlargement, as on a real screen, and every
  // window the largest up to that at which it fits the work area.
  const WindowRecord* owner = Find(spec.owner);
  const bool framed = HasTitleBar(spec);
  const Rect area = PhysicalWorkArea();
  // The owner's fit is used, not its base, so a dialog over a fullscreen owner starts from the
  // zoomed factor. Example without a frame: wanted 2, client 600 x 400, area 1000 x 700 gives 1,
  // since 1200 exceeds 1000.
  r.base = FitScale(owner ? owner->fit.scale : scale_, spec.client_width, spec.client_height,
                    framed ? 2 * kFrameSide : 0, framed ? kTitleBar + kFrameSide : 0, area.width, area.height);
  r.fullscreen = spec.fullscreen;
  Rescale(r);
  windows_.push_back(std::move(r));
  return windows_.back().id;
}

// Recomputes image size and fit, and blanks the image, so the content must be presented again.
// Example: a 600 x 400 client with base 1, fullscreen on 1920 x 1080, gets scale min(3, 2) = 2 and
// its top left at (360, 140).
void HeadlessBackend::Rescale(WindowRecord& r) {
  const int cw = std::max(0, r.spec.client_width), ch = std::max(0, r.spec.client_height);
  if (r.fullscreen) {
    r.image_width = screen_w_;
    r.image_height = screen_h_;
  } else {
    r.image_width = cw * r.base;
    r.image_height = ch * r.base;
  }
  r.fit = r.fullscreen ? FitContent(r.image_width, r.image_height, cw, ch, r.base) : ContentFit{r.base};
  r.image.assign(std::size_t(r.image_width) * r.image_height, 0);
}

void HeadlessBackend::SetFullscreen(WindowId window, bool on) {
  auto* r = FindMutable(window);
  if (!r || r->fullscreen == on) return;
  r->fullscreen = on;
  Rescale(*r);
  // Rescale has just blanked the image; this event makes the toolkit draw it again.
  Push(Exposed(window));
}

bool HeadlessBackend::IsFullscreen(WindowId window) {
  const auto* r = Find(window);
  return r && r->fullscreen;
}

void HeadlessBackend::DestroyWindow(WindowId window) {
  if (auto* r = FindMutable(window)) {
    r->destroyed = true;
    r->shown = false;
    if (text_window_ == window) text_window_ = 0;
  }
}

void HeadlessBackend::ShowWindow(WindowId window, bool shown) {
  if (auto* r = FindMutable(window)) r->shown = shown;
}

void HeadlessBackend::MoveWindow(WindowId window, int x, int y) {
  if (auto* r = FindMutable(window)) {
    r->x = x;
    r->y = y;
  }
}

void HeadlessBackend::GetWindowPosition(WindowId window, int* x, int* y) {
  const auto* r = Find(window);
  *x = r ? r->x : 0;
  *y = r ? r->y : 0;
}

void HeadlessBackend::GetFrameSize(WindowId window, int* left, int* top, int* right, int* bottom) {
  const auto* r = Find(window);
  const bool framed = r && HasTitleBar(r->spec) && !r->fullscreen;
  const int s = r ? r->fit.scale : 1;
  *left = *right = *bottom = framed ? CeilDiv(kFrameSide, s) : 0;
  *top = framed ? CeilDiv(kTitleBar, s) : 0;
}

void HeadlessBackend::RaiseWindow(WindowId window) {
  if (auto* r = FindMutable(window)) ++r->raised;
}

void HeadlessBackend::ScreenSize(int* width, int* height) {
  *width = screen_w_ / scale_;
  *height = screen_h_ / scale_;
}

Rect HeadlessBackend::WorkArea(WindowId window) {
  const auto* r = Find(window);
  const int s = r ? r->fit.scale : scale_;
  const Rect a = PhysicalWorkArea();
  // Divides by the window's own scale, which may differ from scale_. At scale 2 an origin of 5
  // becomes 3 and a width of 101 becomes 50.
  return {CeilDiv(a.x, s), CeilDiv(a.y, s), a.width / s, a.height / s};
}

void HeadlessBackend::SetWindowCaption(WindowId window, const std::string& caption) {
  if (auto* r = FindMutable(window)) r->spec.caption = caption;
}

int HeadlessBackend::WindowScale(WindowId window) {
  const auto* r = Find(window);
  return r ? r->fit.scale : scale_;
}

void HeadlessBackend::Present(WindowId window, const std::uint32_t* pixels, int stride_bytes, Rect dirty,
                              const DeviceLayer* sharp) {
  auto* r = FindMutable(window);
  if (!r || !pixels) return;
  // Counted before clipping, so an empty rectangle is still a present, and last_dirty keeps what
  // the caller passed.
  ++r->presents;
  r->last_dirty = dirty;
  // EnlargeRect needs a rectangle inside the source, so dirty is cut to the client area first.
  const int x0 = std::max(0, dirty.x), y0 = std::max(0, dirty.y);
  const int x1 = std::min(r->spec.client_width, dirty.x + dirty.width);
  const int y1 = std::min(r->spec.client_height, dirty.y + dirty.height);
  if (x1 <= x0 || y1 <= y0) return;
  const int scale = r->fit.scale;
  const Rect area{x0, y0, x1 - x0, y1 - y0};
  // Example: with scale 2, content at (360, 140) and an image 1920 wide, client pixel (10, 5)
  // lands at column 380 of row 150.
  std::uint32_t* first =
      r->image.data() + std::size_t(r->fit.y + y0 * scale) * r->image_width + r->fit.x + std::size_t(x0) * scale;
  const int image_stride = r->image_width * int(sizeof(std::uint32_t));
  EnlargeRect(pixels, stride_bytes, area, scale, first, image_stride);
  if (sharp && scale >= 2) sharp->Draw(scale, area, first, image_stride);
}

// Queued events win even when the deadline has passed. With an empty queue and no hook, a wait at
// 100 for deadline 150 sets the clock to 150 and returns nullopt at once.
std::optional<Event> HeadlessBackend::WaitEvent(Millis deadline) {
  for (;;) {
    if (!queue_.empty()) {
      Event e = std::move(queue_.front());
      queue_.pop_front();
      return e;
    }
    const Millis before = now_;
    // Runs before the deadline test, so a mere poll also gives the hook a chance to queue events.
    if (idle_hook) idle_hook(deadline);
    if (!queue_.empty()) continue;
    if (deadline <= now_) return std::nullopt;
    if (now_ != before) continue; // the hook moved the clock: look again
    if (deadline == kForever) {
      // With a hook set, an endless wait keeps calling it until it queues an event; a hook that
      // does nothing loops here forever. Without one, Quit lets the caller end.
      if (idle_hook) continue;
      diag::Report("headless backend", "a wait with nothing to wait for", "quitting");
      Event quit;
      quit.kind = Event::Kind::Quit;
      return quit;
    }
    now_ = deadline;
    return std::nullopt;
  }
}

void HeadlessBackend::Sleep(Millis ms) {
  if (ms > 0) {
    now_ += ms;
    // Sums only time passed in Sleep, not the jumps made by WaitEvent or AdvanceClock.
    slept_ += ms;
  }
  if (idle_hook) idle_hook(now_);
}

// The maximum keeps the clock from running backwards.
void HeadlessBackend::AdvanceClock(Millis to) { now_ = std::max(now_, to); }

void HeadlessBackend::StartTextInput(WindowId window, Rect area) {
  text_window_ = window;
  text_area_ = area;
}

void HeadlessBackend::StopTextInput() { text_window_ = 0; }

void HeadlessBackend::SetScreenSize(int width, int height) {
  screen_w_ = std::max(1, width);
  screen_h_ = std::max(1, height);
}

void HeadlessBackend::SetWorkArea(Rect area) {
  work_area_ = area;
  // A separate flag, so an explicit 0 x 0 area counts as set; FitScale then leaves the wanted
  // scale alone.
  work_area_set_ = true;
}

void HeadlessBackend::SetScale(int scale) {
  // At least 1, because ScreenSize and others divide by it.
  scale_ = std::max(1, scale);
  for (auto& r : windows_)
    if (!r.destroyed) Rescale(r);
}

void HeadlessBackend::Push(Event e) { queue_.push_back(std::move(e)); }

// The id is not checked, so events can be queued for windows already destroyed.
static Event Make(Event::Kind kind, WindowId window) {
  Event e;
  e.kind = kind;
  e.window = window;
  return e;
}

void HeadlessBackend::InjectKey(WindowId window, int key, bool shift, bool ctrl, bool alt) {
  Event e = Make(Event::Kind::KeyDown, window);
  e.key = key;
  e.shift = shift;
  e.ctrl = ctrl;
  e.alt = alt;
  Push(std::move(e));
}

void HeadlessBackend::InjectKeyUp(WindowId window, int key) {
  Event e = Make(Event::Kind::KeyUp, window);
  e.key = key;
  Push(std::move(e));
}

void HeadlessBackend::InjectWheel(WindowId window, int x, int y, int notches) {
  Event e = Make(Event::Kind::MouseWheel, window);
  e.x = x;
  e.y = y;
  e.wheel = notches;
  Push(std::move(e));
}

void HeadlessBackend::InjectText(WindowId window, const std::string& utf8) {
  Event e = Make(Event::Kind::TextInput, window);
  e.text = utf8;
  Push(std::move(e));
}

void HeadlessBackend::InjectComposition(WindowId window, const std::string& utf8, int cursor) {
  Event e = Make(Event::Kind::TextEditing, window);
  e.text = utf8;
  e.cursor = cursor;
  Push(std::move(e));
}

static Event Pointer(Event::Kind kind, WindowId window, int x, int y, int button) {
  Event e = Make(kind, window);
  e.x = x;
  e.y = y;
  e.button = button;
  return e;
}

void HeadlessBackend::InjectMouseMove(WindowId window, int x, int y) {
  Push(Pointer(Event::Kind::MouseMove, window, x, y, 1));
}

void HeadlessBackend::InjectMouseDown(WindowId window, int x, int y, int button) {
  Push(Pointer(Event::Kind::MouseDown, window, x, y, button));
}

void HeadlessBackend::InjectMouseUp(WindowId window, int x, int y, int button) {
  Push(Pointer(Event::Kind::MouseUp, window, x, y, button));
}

// The move comes first, so the pointer is at the point before the button goes down.
void HeadlessBackend::InjectClick(WindowId window, int x, int y, int button) {
  InjectMouseMove(window, x, y);
  InjectMouseDown(window, x, y, button);
  InjectMouseUp(window, x, y, button);
}

void HeadlessBackend::InjectClose(WindowId window) { Push(Make(Event::Kind::Close, window)); }
void HeadlessBackend::InjectQuit() { Push(Make(Event::Kind::Quit, 0)); }

// Presented pixels to window units, as the screen's pointer would map them;
// a window not (or no longer) there maps at the backend's scale.
bool HeadlessBackend::Unscale(WindowId window, int sx, int sy, int* x, int* y) const {
  const auto* r = Find(window);
  if (!r) {
    // A content size of 0 x 0 makes ContentPoint answer false, which is ignored: only the
    // coordinates matter, and the event is still delivered. At scale 2, (9, 4) gives (4, 2).
    ContentPoint(ContentFit{scale_}, 0, 0, sx, sy, x, y);
    return true;
  }
  // False over the black border, where the Scaled calls then inject nothing. With scale 2 and
  // content at x 360, 380 maps to 10, while 359 floors to -1 and is outside.
  return ContentPoint(r->fit, r->spec.client_width, r->spec.client_height, sx, sy, x, y);
}

void HeadlessBackend::InjectMouseMoveScaled(WindowId window, int sx, int sy) {
  int x = 0, y = 0;
  if (Unscale(window, sx, sy, &x, &y)) InjectMouseMove(window, x, y);
}

void HeadlessBackend::InjectClickScaled(WindowId window, int sx, int sy, int button) {
  int x = 0, y = 0;
  if (Unscale(window, sx, sy, &x, &y)) InjectClick(window, x, y, button);
}

std::uint32_t HeadlessBackend::PresentedPixel(WindowId window, int sx, int sy) const {
  const auto* r = Find(window);
  // 0xFFFFFFFF cannot be mistaken for a pixel, since real ones are masked to 24 bits.
  if (!r || sx < 0 || sy < 0 || sx >= r->image_width || sy >= r->image_height) return 0xFFFFFFFF;
  return r->image[std::size_t(sy) * r->image_width + sx] & 0x00FFFFFF;
}

// Saves the whole image at screen resolution, black borders included. An empty error string means
// success; each failure is reported and returns false.
bool HeadlessBackend::SavePng(WindowId window, const std::string& path) const {
  const auto* r = Find(window);
  if (!r || r->image_width <= 0 || r->image_height <= 0) {
    diag::Report(path, "cannot save PNG", "no image of window " + std::to_string(window));
    return false;
  }
  const std::string error = media::WritePngFile(path, r->image.data(), r->image_width, r->image_height);
  if (!error.empty()) diag::Report(path, "cannot save PNG", error);
  return error.empty();
}

} // namespace backend
