#include "platform/backend/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/backend/sdl/keys.h"
#include "platform/backend/sdl/scale.h"
#include "platform/backend/sdl/startup_env.h"

namespace backend {
namespace {

bool g_open = false;

void ReleaseSdl() {
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  // Sound may still hold SDL; only the last user shuts it down.
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
int CeilDiv(int a, int b) { return a >= 0 ? (a + b - 1) / b : -(-a / b); }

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

int DesktopScale() {
  ScaleSources s;
  s.lumina_scale = std::getenv("LUMINA_SCALE");
  s.gdk_scale = std::getenv("GDK_SCALE");
  s.qt_scale_factor = std::getenv("QT_SCALE_FACTOR");
  float ddpi = 0, hdpi = 0, vdpi = 0;
  if (SDL_GetDisplayDPI(0, &ddpi, &hdpi, &vdpi) == 0) s.dpi = std::min(hdpi, vdpi);
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    s.usable_width = usable.w;
    s.usable_height = usable.h;
  }
  return ChoosePresentationScale(s);
}

} // namespace

std::unique_ptr<SdlBackend> SdlBackend::Open(int scale) {
  if (g_open) {
    std::fprintf(stderr, "sdl backend: a second backend was asked for while one is open\n");
    return nullptr;
  }
  // The window-surface path: the accelerated one loads the GL stack, which
  // costs start-up time and memory for nothing a 2D program needs.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Closing a window is the program's business; Quit means the desktop asks.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // Otherwise SDL drops a click that comes just after the window took the
  // focus, and the click that brings a window forward would do nothing.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  PrepareSdlStartEnvironment();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "sdl backend: cannot open the display: %s\n", SDL_GetError());
    return nullptr;
  }
  // Without a display SDL falls back to drawing into memory: a program
  // nobody can see or reach. Only someone who asked for that gets it.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* wanted = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
      !(wanted && SDL_strcasecmp(wanted, driver) == 0)) {
    const char* display = SDL_getenv("DISPLAY");
    std::fprintf(stderr, "sdl backend: cannot open the display (DISPLAY=%s); no window can be shown\n",
                 display ? display : "unset");
    ReleaseSdl();
    return nullptr;
  }
  // Some platforms start with text input on; the input method must stay
  // out of the way until a text box asks for it.
  SDL_StopTextInput();
  if (scale <= 0) scale = DesktopScale();
  g_open = true;
  return std::unique_ptr<SdlBackend>(new SdlBackend(std::min(scale, kMaxScale)));
}

SdlBackend::SdlBackend(int scale) : scale_(scale), sound_(std::make_unique<SdlSound>(*this)) {}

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
  const bool borderless = spec.frame == Frame::None || (spec.frame == Frame::FixedDialog && spec.caption.empty());
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (borderless) flags |= SDL_WINDOW_BORDERLESS;
  if (!spec.in_taskbar) flags |= SDL_WINDOW_SKIP_TASKBAR;
  const int width = std::max(spec.client_width, 0), height = std::max(spec.client_height, 0);
  SDL_Window* sdl = SDL_CreateWindow(spec.caption.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                     std::max(width, 1) * scale_, std::max(height, 1) * scale_, flags);
  if (!sdl) {
    std::fprintf(stderr, "sdl backend: cannot create the window \"%s\": %s\n", spec.caption.c_str(), SDL_GetError());
    return 0;
  }
  if (const std::uint32_t* icon = spec.icon32 ? spec.icon32 : spec.icon16) {
    const int side = spec.icon32 ? 32 : 16;
    const std::uint8_t* alpha = spec.icon32 ? spec.icon32_alpha : spec.icon16_alpha;
    // The desktop takes an icon with its transparency; SDL copies the pixels.
    std::vector<std::uint32_t> argb(icon, icon + side * side);
    for (std::size_t i = 0; i < argb.size(); ++i)
      argb[i] = (argb[i] & 0x00FFFFFFu) | (std::uint32_t(alpha ? alpha[i] : 255) << 24);
    if (SDL_Surface* image =
            SDL_CreateRGBSurfaceWithFormatFrom(argb.data(), side, side, 32, side * 4, SDL_PIXELFORMAT_ARGB8888)) {
      SDL_SetWindowIcon(sdl, image);
      SDL_FreeSurface(image);
    }
  }
  if (Window* owner = Find(spec.owner)) SDL_SetWindowModalFor(sdl, owner->sdl); // not every desktop can
  const WindowId id = SDL_GetWindowID(sdl);
  windows_[id] = Window{sdl, width, height};
  return id;
}

void SdlBackend::DestroyWindow(WindowId window) {
  Window* w = Find(window);
  if (!w) return;
  if (text_window_ == window) StopTextInput();
  SDL_DestroyWindow(w->sdl);
  windows_.erase(window);
}

void SdlBackend::ShowWindow(WindowId window, bool shown) {
  Window* w = Find(window);
  if (!w) return;
  if (!shown) {
    SDL_HideWindow(w->sdl);
    return;
  }
  SDL_ShowWindow(w->sdl);
  if (w->placed) {
    MoveWindow(window, w->placed_x, w->placed_y);
    w->placed = false; // once: later the reader may have moved it
  }
  SDL_RaiseWindow(w->sdl);
}

void SdlBackend::Borders(const Window& w, int* left, int* top, int* right, int* bottom) const {
  *left = *top = *right = *bottom = 0;
  if (SDL_GetWindowBordersSize(w.sdl, top, left, bottom, right) != 0) *left = *top = *right = *bottom = 0;
}

void SdlBackend::MoveWindow(WindowId window, int x, int y) {
  Window* w = Find(window);
  if (!w) return;
  w->placed = true;
  w->placed_x = x;
  w->placed_y = y;
  int left, top, right, bottom;
  Borders(*w, &left, &top, &right, &bottom);
  // SDL places the client area; the caller means the outer corner.
  SDL_SetWindowPosition(w->sdl, x * scale_ + left, y * scale_ + top);
}

void SdlBackend::GetWindowPosition(WindowId window, int* x, int* y) {
  *x = *y = 0;
  Window* w = Find(window);
  if (!w) return;
  int cx = 0, cy = 0, left, top, right, bottom;
  SDL_GetWindowPosition(w->sdl, &cx, &cy);
  Borders(*w, &left, &top, &right, &bottom);
  *x = FloorDiv(cx - left, scale_);
  *y = FloorDiv(cy - top, scale_);
}

void SdlBackend::GetFrameSize(WindowId window, int* left, int* top, int* right, int* bottom) {
  *left = *top = *right = *bottom = 0;
  Window* w = Find(window);
  if (!w) return;
  Borders(*w, left, top, right, bottom);
  for (int* side : {left, top, right, bottom}) *side = CeilDiv(*side, scale_);
}

void SdlBackend::RaiseWindow(WindowId window) {
  if (Window* w = Find(window)) SDL_RaiseWindow(w->sdl);
}

void SdlBackend::SetWindowCaption(WindowId window, const std::string& caption) {
  if (Window* w = Find(window)) SDL_SetWindowTitle(w->sdl, caption.c_str());
}

void SdlBackend::ScreenSize(int* width, int* height) {
  SDL_Rect r{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &r) != 0 && SDL_GetDisplayBounds(0, &r) != 0) r = {0, 0, 0, 0};
  *width = r.w / scale_;
  *height = r.h / scale_;
}

// ---- pixels ----

void SdlBackend::Present(WindowId window, const std::uint32_t* pixels, int stride_bytes, Rect dirty) {
  Window* w = Find(window);
  if (!w || !pixels) return;
  // Fetched each time: SDL makes a new surface after the window changed.
  SDL_Surface* surface = SDL_GetWindowSurface(w->sdl);
  if (!surface) return;
  // The surface can be smaller than asked for if the desktop resized the window.
  const Rect r = Clip(dirty, std::min(w->width, surface->w / scale_), std::min(w->height, surface->h / scale_));
  if (r.width == 0) return;
  const int s = scale_;
  SDL_Rect out{r.x * s, r.y * s, r.width * s, r.height * s};

  if (surface->format->format == SDL_PIXELFORMAT_RGB888) {
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    auto* base = static_cast<unsigned char*>(surface->pixels);
    EnlargeRect(pixels, stride_bytes, r, s,
                reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(out.y) * surface->pitch) + out.x,
                surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  } else {
    // Another layout (a 16-bit screen, a surface with alpha): enlarge into
    // scratch pixels of ours and let SDL convert them on the way in.
    scratch_.resize(static_cast<std::size_t>(out.w) * out.h);
    EnlargeRect(pixels, stride_bytes, r, s, scratch_.data(), out.w * 4);
    SDL_Surface* from =
        SDL_CreateRGBSurfaceWithFormatFrom(scratch_.data(), out.w, out.h, 32, out.w * 4, SDL_PIXELFORMAT_RGB888);
    if (!from) return;
    SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
    SDL_Rect to = out;
    SDL_BlitSurface(from, nullptr, surface, &to);
    SDL_FreeSurface(from);
  }
  SDL_UpdateWindowSurfaceRects(w->sdl, &out, 1);
}

// ---- events and time ----

std::optional<Event> SdlBackend::Translate(const SDL_Event& e) {
  Event ev;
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
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED: ev.kind = Event::Kind::Expose; return ev;
    case SDL_WINDOWEVENT_FOCUS_GAINED: ev.kind = Event::Kind::FocusGained; return ev;
    case SDL_WINDOWEVENT_FOCUS_LOST: ev.kind = Event::Kind::FocusLost; return ev;
    default: return std::nullopt;
    }
  case SDL_KEYDOWN:
    if (!window(e.key.windowID)) return std::nullopt;
    // Enter that converts a composition must not also press a default button.
    if (composing_) return std::nullopt;
    ev.key = VirtualKeyFromSdl(e.key.keysym.sym, e.key.keysym.scancode);
    if (ev.key == 0) return std::nullopt;
    ev.kind = Event::Kind::KeyDown;
    SetModifiers(&ev, e.key.keysym.mod);
    return ev;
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
    ev.x = FloorDiv(x, scale_);
    ev.y = FloorDiv(y, scale_);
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
    } else {
      ev.kind = Event::Kind::TextEditing;
      ev.text = e.edit.text;
      ev.cursor = e.edit.start;
      composing_ = !ev.text.empty();
    }
    return ev;
  }
  case SDL_MOUSEMOTION:
    if (!window(e.motion.windowID)) return std::nullopt;
    ev.kind = Event::Kind::MouseMove;
    ev.x = FloorDiv(e.motion.x, scale_);
    ev.y = FloorDiv(e.motion.y, scale_);
    // The button held during the move, 0 for none.
    ev.button = (e.motion.state & SDL_BUTTON_LMASK)   ? 1
                : (e.motion.state & SDL_BUTTON_MMASK) ? 2
                : (e.motion.state & SDL_BUTTON_RMASK) ? 3
                                                      : 0;
    SetModifiers(&ev, SDL_GetModState());
    return ev;
  case SDL_MOUSEBUTTONDOWN:
  case SDL_MOUSEBUTTONUP:
    if (!window(e.button.windowID)) return std::nullopt;
    if (e.button.button < SDL_BUTTON_LEFT || e.button.button > SDL_BUTTON_RIGHT) return std::nullopt;
    ev.kind = e.type == SDL_MOUSEBUTTONDOWN ? Event::Kind::MouseDown : Event::Kind::MouseUp;
    ev.x = FloorDiv(e.button.x, scale_);
    ev.y = FloorDiv(e.button.y, scale_);
    ev.button = e.button.button; // SDL numbers them 1 left, 2 middle, 3 right too
    SetModifiers(&ev, SDL_GetModState());
    return ev;
  default: return std::nullopt;
  }
}

std::optional<Event> SdlBackend::WaitEvent(Millis deadline) {
  for (;;) {
    // The audio device closes during the program's waits, once silent.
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
  text_window_ = window;
  SDL_Rect r{area.x * scale_, area.y * scale_, area.width * scale_, area.height * scale_};
  SDL_SetTextInputRect(&r);
  SDL_StartTextInput();
}

void SdlBackend::StopTextInput() {
  text_window_ = 0;
  composing_ = false;
  SDL_StopTextInput();
}

} // namespace backend
