#include "platform/backend/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend/sdl/keys.h"
#include "platform/backend/sdl/scale.h"
#include "platform/backend/sdl/startup_env.h"
#include "platform/backend/sdl/x11_desktop.h"
#include "platform/diag/diagnostics.h"

namespace backend {
namespace {

bool g_open = false;

void ReleaseSdl() {
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  // Sound may still hold SDL; only the last user shuts it down.
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

Rect Clip(Rect r, int width, int height) {
  const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
  const int x1 = std::min(r.x + std::max(r.width, 0), width);
  const int y1 = std::min(r.y + std::max(r.height, 0), height);
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

void SetModifiers(Event* ev, Uint16 mod) {
  ev->shift = (mod & KMOD_SHIFT) != 0;
  ev->ctrl = (mod & KMOD_CTRL) != 0;
  ev->alt = (mod & KMOD_ALT) != 0;
}

int DesktopScale(int display) {
  ScaleSources s;
  s.lumina_scale = std::getenv("LUMINA_SCALE");
  s.gdk_scale = std::getenv("GDK_SCALE");
  s.qt_scale_factor = std::getenv("QT_SCALE_FACTOR");
  s.xft_dpi = x11::XftDpi();
  float ddpi = 0, hdpi = 0, vdpi = 0;
  if (SDL_GetDisplayDPI(display, &ddpi, &hdpi, &vdpi) == 0) s.dpi = std::min(hdpi, vdpi);
  return ChoosePresentationScale(s);
}

SDL_Rect DisplayArea(int display) {
  SDL_Rect r{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(display, &r) != 0 && SDL_GetDisplayBounds(display, &r) != 0) r = {0, 0, 0, 0};
  return r;
}

} // namespace

std::unique_ptr<SdlBackend> SdlBackend::Open(int scale, const char* window_class) {
  if (g_open) {
    diag::Report("sdl backend", "a second backend was asked for while one is open");
    return nullptr;
  }
  // Closing a window is the program's business; Quit means the desktop asks.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // Otherwise SDL drops a click that comes just after the window took the
  // focus, and the click that brings a window forward would do nothing.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  PrepareSdlStartEnvironment(window_class);
  // Before SDL's video starts: SDL puts back the handler it found when it
  // ends, and its last messages are still answered then.
  x11::TolerateGoneWindows();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    diag::Report("sdl backend", "cannot open the display", SDL_GetError());
    return nullptr;
  }
  // Without a display SDL falls back to drawing into memory: a program
  // nobody can see or reach. Only someone who asked for that gets it.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* wanted = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
      !(wanted && SDL_strcasecmp(wanted, driver) == 0)) {
    const char* display = SDL_getenv("DISPLAY");
    diag::Report("sdl backend", std::string("cannot open the display (DISPLAY=") + (display ? display : "unset") + ")",
                 "no window can be shown");
    ReleaseSdl();
    return nullptr;
  }
  // X11's own window surface: the accelerated one loads the GL stack, which
  // costs start-up time and memory for nothing a 2D program needs. Read at
  // the first window surface, so set once the driver is known: Wayland has
  // no surface of its own and draws only through the accelerated path.
  if (driver && SDL_strcmp(driver, "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Some platforms start with text input on; the input method must stay
  // out of the way until a text box asks for it.
  SDL_StopTextInput();
  g_open = true;
  return std::unique_ptr<SdlBackend>(new SdlBackend(std::min(std::max(scale, 0), kMaxScale)));
}

SdlBackend::SdlBackend(int forced_scale) : forced_scale_(forced_scale), sound_(std::make_unique<SdlSound>(*this)) {
  first_scale_ = DisplayScale(0);
  watch_key_presses_ = SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0;
  if (watch_key_presses_) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

int SdlBackend::DisplayScale(int display) {
  if (forced_scale_ > 0) return forced_scale_;
  auto it = display_scales_.find(display);
  if (it != display_scales_.end()) return it->second;
  const int scale = DesktopScale(display);
  display_scales_[display] = scale;
  return scale;
}

int SdlBackend::DisplayOf(WindowId window) {
  Window* w = Find(window);
  if (!w) return 0;
  if (Window* owner = Find(w->owner)) w = owner;
  const int display = SDL_GetWindowDisplayIndex(w->sdl);
  return display < 0 ? 0 : display;
}

SdlBackend::~SdlBackend() {
  sound_.reset(); // closes the audio device before SDL goes
  SDL_StopTextInput();
  for (auto& [id, w] : windows_) SDL_DestroyWindow(w.sdl);
  windows_.clear();
  ReleaseSdl();
  g_open = false;
}

SdlBackend::Window* SdlBackend::Find(WindowId window) {
  auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : &it->second;
}

SDL_Window* SdlBackend::NativeWindow(WindowId window) const {
  auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : it->second.sdl;
}

// ---- windows ----

WindowId SdlBackend::CreateWindow(const WindowSpec& spec) {
  Window* owner = Find(spec.owner);
  // A dialog takes its owner's enlargement, so it shows over a fullscreen
  // player at the player's size; it is lowered below where the window would
  // not fit the work area.
  const int wanted = owner ? owner->fit.scale : DisplayScale(0);
  const bool frameless = spec.frame == Frame::None;
  const bool titled = !frameless && !(spec.frame == Frame::FixedDialog && spec.caption.empty());
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (frameless) flags |= SDL_WINDOW_BORDERLESS;
  if (!spec.in_taskbar) flags |= SDL_WINDOW_SKIP_TASKBAR;
  const int width = std::max(spec.client_width, 1), height = std::max(spec.client_height, 1);
  SDL_Window* sdl = SDL_CreateWindow(spec.caption.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                     width * wanted, height * wanted, flags);
  if (!sdl) {
    diag::Report("sdl backend", "cannot create the window \"" + spec.caption + "\"", SDL_GetError());
    return 0;
  }
  // A titleless window still gets the window manager's thin frame, and no
  // window offers boxes it has no use for.
  if (!frameless) x11::AskForFrame(sdl, {titled, spec.close_box});
  // The frame it will have, known before it shows: it counts in the fit and
  // in the centring.
  int frame[4] = {0, 0, 0, 0}; // left, top, right, bottom
  if (int e[4]; !frameless && x11::RequestFrameExtents(sdl, e)) {
    frame[0] = e[0];
    frame[1] = e[2];
    frame[2] = e[1];
    frame[3] = e[3];
  }
  const SDL_Rect area = DisplayArea(owner ? DisplayOf(spec.owner) : std::max(0, SDL_GetWindowDisplayIndex(sdl)));
  const int base = FitScale(wanted, width, height, frame[0] + frame[2], frame[1] + frame[3], area.w, area.h);
  if (base != wanted) SDL_SetWindowSize(sdl, width * base, height * base);
  SetIcons(sdl, spec);
  if (owner) SDL_SetWindowModalFor(sdl, owner->sdl); // not every desktop can
  const WindowId id = SDL_GetWindowID(sdl);
  Window w;
  w.sdl = sdl;
  w.width = width;
  w.height = height;
  w.owner = owner ? spec.owner : 0;
  w.base = base;
  w.fit.scale = base;
  std::copy(frame, frame + 4, w.frame);
  windows_[id] = w;
  if (spec.fullscreen) SetFullscreen(id, true);
  Refit(windows_[id]);
  return id;
}

void SdlBackend::SetIcons(SDL_Window* sdl, const WindowSpec& spec) {
  // The desktop takes an icon with its transparency.
  auto argb = [](const std::uint32_t* icon, const std::uint8_t* alpha, int side) {
    std::vector<std::uint32_t> out(icon, icon + side * side);
    for (std::size_t i = 0; i < out.size(); ++i)
      out[i] = (out[i] & 0x00FFFFFFu) | (std::uint32_t(alpha ? alpha[i] : 255) << 24);
    return out;
  };
  std::vector<std::uint32_t> big, small;
  if (spec.icon32) big = argb(spec.icon32, spec.icon32_alpha, 32);
  if (spec.icon16) small = argb(spec.icon16, spec.icon16_alpha, 16);
  // SDL takes one image (all it can give off X11); X11 is then told both,
  // so the task bar and the title bar each have the size drawn for them.
  const int side = !big.empty() ? 32 : 16;
  std::vector<std::uint32_t>& one = !big.empty() ? big : small;
  if (one.empty()) return;
  if (SDL_Surface* image =
          SDL_CreateRGBSurfaceWithFormatFrom(one.data(), side, side, 32, side * 4, SDL_PIXELFORMAT_ARGB8888)) {
    SDL_SetWindowIcon(sdl, image);
    SDL_FreeSurface(image);
  }
  const x11::IconImage images[2] = {{32, big.empty() ? nullptr : big.data()},
                                    {16, small.empty() ? nullptr : small.data()}};
  x11::SetIcons(sdl, images, 2);
}

void SdlBackend::DestroyWindow(WindowId window) {
  Window* w = Find(window);
  if (!w) return;
  if (text_window_ == window) StopTextInput();
  if (SDL_GetKeyboardFocus() == w->sdl) focus_handed_back_ = true;
  SDL_DestroyWindow(w->sdl);
  windows_.erase(window);
}

bool SdlBackend::ProgramHasFocus() const { return focus_handed_back_ || SDL_GetKeyboardFocus() != nullptr; }

void SdlBackend::ShowWindow(WindowId window, bool shown) {
  Window* w = Find(window);
  if (!w) return;
  if (!shown) {
    SDL_HideWindow(w->sdl);
    return;
  }
  // The first window may take the keyboard (the reader just started the
  // program); later ones only while the program has it.
  const bool may_focus = !shown_any_ || ProgramHasFocus();
  shown_any_ = true;
  if (!may_focus) x11::AppearWithoutFocus(w->sdl);
  SDL_ShowWindow(w->sdl);
  if (w->placed) {
    MoveWindow(window, w->placed_x, w->placed_y);
    w->placed = false; // once: later the reader may have moved it
  }
  if (may_focus) {
    SDL_RaiseWindow(w->sdl);
    focus_handed_back_ = false;
  }
  Refit(*w);
}

bool SdlBackend::Fullscreen(const Window& w) const {
  return w.own_fullscreen || (SDL_GetWindowFlags(w.sdl) & SDL_WINDOW_FULLSCREEN);
}

void SdlBackend::Refit(Window& w) {
  const ContentFit old = w.fit;
  if (Fullscreen(w)) {
    int pw = 0, ph = 0;
    SDL_GetWindowSize(w.sdl, &pw, &ph);
    w.fit = FitContent(pw, ph, w.width, w.height, w.base);
  } else {
    w.fit = ContentFit{w.base, 0, 0};
  }
  if (w.fit.x != old.x || w.fit.y != old.y || w.fit.scale != old.scale || w.fit.x > 0 || w.fit.y > 0)
    w.clear_border = true;
}

void SdlBackend::Borders(Window& w, int* left, int* top, int* right, int* bottom) {
  int b[4] = {0, 0, 0, 0}; // left, top, right, bottom
  if (Fullscreen(w)) {
    std::copy(w.frame, w.frame + 4, b);
  } else if (SDL_GetWindowBordersSize(w.sdl, &b[1], &b[0], &b[3], &b[2]) == 0 && (b[0] || b[1] || b[2] || b[3])) {
    std::copy(b, b + 4, w.frame);
  } else {
    // Not shown yet, or SDL has not heard: the frame the window manager
    // said it would draw (or none).
    std::copy(w.frame, w.frame + 4, b);
  }
  *left = b[0];
  *top = b[1];
  *right = b[2];
  *bottom = b[3];
}

int SdlBackend::FrameUnits(Window& w, int side) {
  int b[4];
  Borders(w, &b[0], &b[1], &b[2], &b[3]);
  return CeilDiv(b[side], w.fit.scale);
}

void SdlBackend::VirtualOuter(Window& w, int* x, int* y) {
  int cx = 0, cy = 0;
  SDL_GetWindowPosition(w.sdl, &cx, &cy);
  *x = cx + w.fit.x - FrameUnits(w, 0) * w.fit.scale;
  *y = cy + w.fit.y - FrameUnits(w, 1) * w.fit.scale;
}

void SdlBackend::Position(Window& w, int* x, int* y) {
  int vx, vy;
  VirtualOuter(w, &vx, &vy);
  const int s = w.fit.scale;
  Window* owner = Find(w.owner);
  if (!owner) {
    *x = FloorDiv(vx, s);
    *y = FloorDiv(vy, s);
    return;
  }
  int ox, oy, px, py;
  VirtualOuter(*owner, &ox, &oy);
  Position(*owner, &px, &py);
  *x = px + FloorDiv(vx - ox, s);
  *y = py + FloorDiv(vy - oy, s);
}

void SdlBackend::MoveWindow(WindowId window, int x, int y) {
  Window* w = Find(window);
  if (!w) return;
  w->placed = true;
  w->placed_x = x;
  w->placed_y = y;
  const int s = w->fit.scale;
  int vx = x * s, vy = y * s;
  if (Window* owner = Find(w->owner)) {
    int ox, oy, px, py;
    VirtualOuter(*owner, &ox, &oy);
    Position(*owner, &px, &py);
    vx = ox + (x - px) * s;
    vy = oy + (y - py) * s;
  }
  // A window filling the screen by hand stays where it is.
  if (w->own_fullscreen) return;
  // SDL places the client area; the caller means the outer corner. SDL
  // asks the window manager for the client's place less the frame it knows
  // of, and the window manager puts the frame's corner there: where SDL has
  // not yet heard of the frame (the window not shown, or just shown), the
  // frame the window manager told us is taken off in its stead.
  int sdl_frame[4] = {0, 0, 0, 0}; // left, top, right, bottom
  if (SDL_GetWindowBordersSize(w->sdl, &sdl_frame[1], &sdl_frame[0], &sdl_frame[3], &sdl_frame[2]) != 0)
    std::fill(sdl_frame, sdl_frame + 4, 0);
  const int known_left = Fullscreen(*w) ? 0 : w->frame[0], known_top = Fullscreen(*w) ? 0 : w->frame[1];
  SDL_SetWindowPosition(w->sdl, vx + FrameUnits(*w, 0) * s - w->fit.x + sdl_frame[0] - known_left,
                        vy + FrameUnits(*w, 1) * s - w->fit.y + sdl_frame[1] - known_top);
}

void SdlBackend::GetWindowPosition(WindowId window, int* x, int* y) {
  *x = *y = 0;
  if (Window* w = Find(window)) Position(*w, x, y);
}

void SdlBackend::GetFrameSize(WindowId window, int* left, int* top, int* right, int* bottom) {
  *left = *top = *right = *bottom = 0;
  Window* w = Find(window);
  if (!w) return;
  *left = FrameUnits(*w, 0);
  *top = FrameUnits(*w, 1);
  *right = FrameUnits(*w, 2);
  *bottom = FrameUnits(*w, 3);
}

void SdlBackend::RaiseWindow(WindowId window) {
  Window* w = Find(window);
  if (!w || !ProgramHasFocus()) return;
  SDL_RaiseWindow(w->sdl);
  focus_handed_back_ = false;
}

void SdlBackend::SetWindowCaption(WindowId window, const std::string& caption) {
  if (Window* w = Find(window)) SDL_SetWindowTitle(w->sdl, caption.c_str());
}

void SdlBackend::ScreenSize(int* width, int* height) {
  const SDL_Rect r = DisplayArea(0);
  *width = r.w / first_scale_;
  *height = r.h / first_scale_;
}

Rect SdlBackend::WorkArea(WindowId window) {
  Window* w = Find(window);
  if (!w) return {};
  const SDL_Rect d = DisplayArea(DisplayOf(window));
  const int s = w->fit.scale;
  Rect r{FloorDiv(d.x, s), FloorDiv(d.y, s), d.w / s, d.h / s};
  if (Window* owner = Find(w->owner)) {
    int ox, oy, px, py;
    VirtualOuter(*owner, &ox, &oy);
    Position(*owner, &px, &py);
    r.x = px + FloorDiv(d.x - ox, s);
    r.y = py + FloorDiv(d.y - oy, s);
  }
  return r;
}

void SdlBackend::SetFullscreen(WindowId window, bool on) {
  Window* w = Find(window);
  if (!w) return;
  if (on == Fullscreen(*w)) return;
  int b[4];
  Borders(*w, &b[0], &b[1], &b[2], &b[3]); // remembered while it still has them
  if (w->own_fullscreen || (on && !x11::HasWindowManager(w->sdl))) {
    // Nobody would honour the request: SDL would take the window as the
    // display's size while it stays as it is. It fills the display by hand.
    // Back out of it, the window is centred again: without a window
    // manager the reader cannot have moved it.
    w->own_fullscreen = on;
    SDL_Rect d{0, 0, 0, 0};
    if (on) {
      SDL_GetDisplayBounds(DisplayOf(window), &d);
    } else {
      d = DisplayArea(DisplayOf(window));
      const int cw = w->width * w->base, ch = w->height * w->base;
      d = {d.x + (d.w - cw) / 2, d.y + (d.h - ch) / 2, cw, ch};
    }
    SDL_SetWindowSize(w->sdl, d.w, d.h);
    SDL_SetWindowPosition(w->sdl, d.x, d.y);
  } else {
    SDL_SetWindowFullscreen(w->sdl, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  }
  Refit(*w);
}

bool SdlBackend::IsFullscreen(WindowId window) {
  Window* w = Find(window);
  return w && Fullscreen(*w);
}

// ---- pixels ----

int SdlBackend::WindowScale(WindowId window) {
  const Window* w = Find(window);
  return w ? w->fit.scale : first_scale_;
}

void SdlBackend::Present(WindowId window, const std::uint32_t* pixels, int stride_bytes, Rect dirty,
                         const DeviceLayer* sharp) {
  Window* w = Find(window);
  if (!w || !pixels) return;
  // Fetched each time: SDL makes a new surface after the window changed.
  // Some drivers fail without a word: no older error may stand for theirs.
  SDL_ClearError();
  SDL_Surface* surface = SDL_GetWindowSurface(w->sdl);
  if (!surface) {
    // Once: every later present, of any window, would say the same.
    if (!surface_reported_) {
      const char* why = SDL_GetError();
      diag::Report("sdl backend", "the window has no surface to draw into; it stays empty",
                   why && *why ? why : std::string("the video driver ") + SDL_GetCurrentVideoDriver() + " gave none");
      surface_reported_ = true;
    }
    return;
  }
  const ContentFit f = w->fit;
  const int s = f.scale;
  bool whole = false;
  if (w->clear_border) {
    // Black around the content; the content itself is presented next.
    const int cw = w->width * s, ch = w->height * s;
    const SDL_Rect border[4] = {{0, 0, surface->w, f.y},
                                {0, f.y + ch, surface->w, surface->h - f.y - ch},
                                {0, f.y, f.x, ch},
                                {f.x + cw, f.y, surface->w - f.x - cw, ch}};
    for (const SDL_Rect& r : border)
      if (r.w > 0 && r.h > 0) SDL_FillRect(surface, &r, SDL_MapRGB(surface->format, 0, 0, 0));
    w->clear_border = false;
    whole = true;
  }
  // The surface can be smaller than asked for if the desktop resized the window.
  const Rect r = Clip(dirty, std::min(w->width, (surface->w - f.x) / s), std::min(w->height, (surface->h - f.y) / s));
  if (r.width == 0) {
    if (whole) SDL_UpdateWindowSurface(w->sdl);
    return;
  }
  SDL_Rect out{f.x + r.x * s, f.y + r.y * s, r.width * s, r.height * s};

  if (surface->format->format == SDL_PIXELFORMAT_RGB888) {
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    auto* base = static_cast<unsigned char*>(surface->pixels);
    auto* at = reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(out.y) * surface->pitch) + out.x;
    EnlargeRect(pixels, stride_bytes, r, s, at, surface->pitch);
    if (sharp && s >= 2) sharp->Draw(s, r, at, surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  } else {
    // Another layout (a 16-bit screen, a surface with alpha): enlarge into
    // scratch pixels of ours and let SDL convert them on the way in.
    scratch_.resize(static_cast<std::size_t>(out.w) * out.h);
    EnlargeRect(pixels, stride_bytes, r, s, scratch_.data(), out.w * 4);
    if (sharp && s >= 2) sharp->Draw(s, r, scratch_.data(), out.w * 4);
    SDL_Surface* from =
        SDL_CreateRGBSurfaceWithFormatFrom(scratch_.data(), out.w, out.h, 32, out.w * 4, SDL_PIXELFORMAT_RGB888);
    if (!from) return;
    SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
    SDL_Rect to = out;
    SDL_BlitSurface(from, nullptr, surface, &to);
    SDL_FreeSurface(from);
  }
  if (whole) SDL_UpdateWindowSurface(w->sdl);
  else SDL_UpdateWindowSurfaceRects(w->sdl, &out, 1);
}

// ---- events and time ----

// A pointer position in the window's own pixels. Over the black border
// around an enlarged content there is nothing of the window's: such an
// event is dropped where `inside_only`.
bool SdlBackend::PointerEvent(Window& w, int px, int py, bool inside_only, Event* ev) {
  const bool inside = ContentPoint(w.fit, w.width, w.height, px, py, &ev->x, &ev->y);
  return inside || !inside_only;
}

bool SdlBackend::KeyDownIsNext() {
  SDL_Event next[4];
  const int n = SDL_PeepEvents(next, 4, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
  for (int i = 0; i < n; ++i)
    if (next[i].type != SDL_USEREVENT) return next[i].type == SDL_KEYDOWN;
  return false;
}

std::optional<Event> SdlBackend::Translate(const SDL_Event& e) {
  Event ev;
  if (e.type != SDL_SYSWMEVENT && e.type != SDL_KEYDOWN && e.type != SDL_USEREVENT) ime_return_.OtherEvent();
  auto window = [&](Uint32 sdl_id) {
    ev.window = Find(sdl_id) ? sdl_id : 0;
    return ev.window != 0;
  };
  switch (e.type) {
  case SDL_QUIT: ev.kind = Event::Kind::Quit; return ev;
  case SDL_WINDOWEVENT:
    if (!window(e.window.windowID)) return std::nullopt;
    switch (e.window.event) {
    case SDL_WINDOWEVENT_CLOSE: ev.kind = Event::Kind::Close; return ev;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      Refit(*Find(ev.window));
      ev.kind = Event::Kind::Expose;
      return ev;
    case SDL_WINDOWEVENT_EXPOSED: {
      Window& w = *Find(ev.window);
      if (w.fit.x > 0 || w.fit.y > 0) w.clear_border = true;
      ev.kind = Event::Kind::Expose;
      return ev;
    }
    case SDL_WINDOWEVENT_DISPLAY_CHANGED: {
      // Moved to a display of another density: a window whose scale is its
      // display's takes the new one (a dialog keeps its owner's), as far as
      // it fits there.
      Window& w = *Find(ev.window);
      const SDL_Rect area = DisplayArea(e.window.data1);
      const int base = FitScale(DisplayScale(e.window.data1), w.width, w.height, w.frame[0] + w.frame[2],
                                w.frame[1] + w.frame[3], area.w, area.h);
      if (Find(w.owner) || base == w.base || Fullscreen(w)) return std::nullopt;
      w.base = base;
      SDL_SetWindowSize(w.sdl, w.width * base, w.height * base);
      Refit(w);
      w.clear_border = true;
      ev.kind = Event::Kind::Expose;
      return ev;
    }
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      focus_handed_back_ = false;
      ev.kind = Event::Kind::FocusGained;
      return ev;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      focus_handed_back_ = false;
      ev.kind = Event::Kind::FocusLost;
      return ev;
    default: return std::nullopt;
    }
  case SDL_SYSWMEVENT: {
    const RawPress press = RawPressOf(e.syswm.msg);
    if (press == RawPress::NoPress) return std::nullopt;
    if (ime_return_.RawKeyPress(press == RawPress::ReturnKey, KeyDownIsNext())) return std::exchange(held_return_, {});
    return std::nullopt;
  }
  case SDL_KEYDOWN: {
    ev.key = VirtualKeyFromSdl(e.key.keysym.sym, e.key.keysym.scancode);
    const bool held = ime_return_.HoldKeyDown(ev.key == '\r', watch_key_presses_ && text_window_ != 0);
    held_return_.reset();
    if (!window(e.key.windowID)) return std::nullopt;
    // Enter that converts a composition must not also press a default button.
    if (composing_) return std::nullopt;
    if (ev.key == 0) return std::nullopt;
    ev.kind = Event::Kind::KeyDown;
    SetModifiers(&ev, e.key.keysym.mod);
    if (held) {
      held_return_ = ev; // the input method's, unless it hands the key back
      return std::nullopt;
    }
    return ev;
  }
  case SDL_KEYUP:
    if (!window(e.key.windowID)) return std::nullopt;
    ev.key = VirtualKeyFromSdl(e.key.keysym.sym, e.key.keysym.scancode);
    if (ev.key == 0) return std::nullopt;
    ev.kind = Event::Kind::KeyUp;
    SetModifiers(&ev, e.key.keysym.mod);
    return ev;
  case SDL_MOUSEWHEEL: {
    if (!window(e.wheel.windowID) || e.wheel.y == 0) return std::nullopt;
    ev.kind = Event::Kind::MouseWheel;
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    PointerEvent(*Find(ev.window), x, y, false, &ev);
    ev.wheel = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
    SetModifiers(&ev, SDL_GetModState());
    return ev;
  }
  case SDL_TEXTINPUT:
  case SDL_TEXTEDITING: {
    // The text goes where the input method was opened, whichever window the
    // desktop thinks has the keyboard.
    const Uint32 id = e.type == SDL_TEXTINPUT ? e.text.windowID : e.edit.windowID;
    if (!window(text_window_) && !window(id)) return std::nullopt;
    if (e.type == SDL_TEXTINPUT) {
      ev.kind = Event::Kind::TextInput;
      ev.text = e.text.text;
      composing_ = false;
      ime_return_.Text();
      held_return_.reset();
    } else {
      ev.kind = Event::Kind::TextEditing;
      ev.text = e.edit.text;
      ev.cursor = e.edit.start;
      composing_ = !ev.text.empty();
    }
    return ev;
  }
  case SDL_MOUSEMOTION: {
    if (!window(e.motion.windowID)) return std::nullopt;
    // SDL reports the pointer leaving as a last move to the point where it
    // left, pulled back onto the window's edge: no move the reader made
    // over the window, so no hover may end by it.
    SDL_Event next;
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT) == 1 &&
        next.window.event == SDL_WINDOWEVENT_LEAVE && next.window.windowID == e.motion.windowID)
      return std::nullopt;
    ev.kind = Event::Kind::MouseMove;
    // The button held during the move, 0 for none.
    ev.button = (e.motion.state & SDL_BUTTON_LMASK)   ? 1
                : (e.motion.state & SDL_BUTTON_MMASK) ? 2
                : (e.motion.state & SDL_BUTTON_RMASK) ? 3
                                                      : 0;
    if (!PointerEvent(*Find(ev.window), e.motion.x, e.motion.y, ev.button == 0, &ev)) return std::nullopt;
    SetModifiers(&ev, SDL_GetModState());
    return ev;
  }
  case SDL_MOUSEBUTTONDOWN:
  case SDL_MOUSEBUTTONUP:
    if (!window(e.button.windowID)) return std::nullopt;
    if (e.button.button < SDL_BUTTON_LEFT || e.button.button > SDL_BUTTON_RIGHT) return std::nullopt;
    ev.kind = e.type == SDL_MOUSEBUTTONDOWN ? Event::Kind::MouseDown : Event::Kind::MouseUp;
    // A press over the border is nobody's; a release ends what a press began.
    if (!PointerEvent(*Find(ev.window), e.button.x, e.button.y, ev.kind == Event::Kind::MouseDown, &ev))
      return std::nullopt;
    ev.button = e.button.button; // SDL numbers them 1 left, 2 middle, 3 right too
    SetModifiers(&ev, SDL_GetModState());
    return ev;
  default: return std::nullopt;
  }
}

std::optional<Event> SdlBackend::WaitEvent(Millis deadline) {
  for (;;) {
    // Speech handed over by its engine starts here; the audio device closes
    // during the program's waits, once silent.
    sound_->TakeSpeech();
    if (sound_->CloseDue() <= Now()) sound_->CloseIfSilent();
    const Millis until = std::min(deadline, sound_->CloseDue());
    SDL_Event e;
    const Millis now = Now();
    int got;
    bool cut_short = false; // SDL's timeout is an int: a far deadline takes several waits
    if (until <= now) {
      got = SDL_PollEvent(&e);
    } else {
      cut_short = until - now > INT_MAX;
      got = SDL_WaitEventTimeout(&e, static_cast<int>(std::min<Millis>(until - now, INT_MAX)));
    }
    if (!got) {
      if (cut_short || until < deadline) continue;
      return std::nullopt;
    }
    // Events the program has no use for go by without ending the wait.
    if (auto ev = Translate(e)) return ev;
  }
}

Millis SdlBackend::Now() { return static_cast<Millis>(SDL_GetTicks64()); }

void SdlBackend::Sleep(Millis ms) {
  if (ms > 0) SDL_Delay(static_cast<Uint32>(std::min<Millis>(ms, UINT32_MAX)));
}

// ---- text input ----

void SdlBackend::StartTextInput(WindowId window, Rect area) {
  if (!Find(window)) return;
  const ContentFit& f = Find(window)->fit;
  text_window_ = window;
  SDL_Rect r{f.x + area.x * f.scale, f.y + area.y * f.scale, area.width * f.scale, area.height * f.scale};
  SDL_SetTextInputRect(&r);
  SDL_StartTextInput();
}

void SdlBackend::StopTextInput() {
  text_window_ = 0;
  composing_ = false;
  ime_return_.Reset();
  held_return_.reset();
  SDL_StopTextInput();
}

} // namespace backend
