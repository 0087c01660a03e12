// The floor: the least a program can do to show a 605 x 521 window with one
// picture through SDL's window surface. The player's start-up is compared
// against this figure, measured the same way.
//
//   floor                      shows the picture until the window is closed
//   floor --quit-after-ms N    ... or until N ms after the first frame
//
// Prints first_frame_ms=N (from the process's start, as the kernel counts it,
// to the picture being on the screen) and rss_kib=N at that moment.
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWidth = 605, kHeight = 521;

// Milliseconds since this process started. The start time in /proc/self/stat
// is in clock ticks since boot (10 ms steps on most systems).
long long MillisSinceStart() {
  std::FILE* f = std::fopen("/proc/self/stat", "r");
  if (!f) return -1;
  char buf[1024];
  const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  buf[n] = '\0';
  // The command name may hold spaces and parentheses: count from its end.
  const char* p = std::strrchr(buf, ')');
  if (!p) return -1;
  unsigned long long start_ticks = 0;
  // Field 3 (state) follows the name; the start time is field 22.
  int field = 2;
  for (const char* q = p + 1; *q; ++q) {
    if (*q == ' ') {
      ++field;
      if (field == 22) {
        start_ticks = std::strtoull(q + 1, nullptr, 10);
        break;
      }
    }
  }
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  const long ticks_per_second = sysconf(_SC_CLK_TCK);
  const long long now_ms = static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
  return now_ms - static_cast<long long>(start_ticks * 1000 / ticks_per_second);
}

long ResidentKib() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  long kib = -1;
  while (std::fgets(line, sizeof line, f)) {
    if (std::strncmp(line, "VmRSS:", 6) == 0) kib = std::strtol(line + 6, nullptr, 10);
  }
  std::fclose(f);
  return kib;
}

// A picture with some structure (a gradient sky, a disc, stripes), so the
// copy is the same kind of work as a real frame.
std::vector<std::uint32_t> Picture() {
  std::vector<std::uint32_t> px(static_cast<size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      std::uint32_t r = 20 + y * 60 / kHeight, g = 30 + y * 80 / kHeight, b = 90 + y * 120 / kHeight;
      const int dx = x - 420, dy = y - 140;
      if (dx * dx + dy * dy < 60 * 60) r = 250, g = 235, b = 190;
      if (y > 400 && (x / 16) % 2 == 0) r = 40, g = 70, b = 50;
      px[static_cast<size_t>(y) * kWidth + x] = r << 16 | g << 8 | b;
    }
  }
  return px;
}

bool Present(SDL_Window* window, const std::vector<std::uint32_t>& picture) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface) return false;
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  SDL_ConvertPixels(kWidth, kHeight, SDL_PIXELFORMAT_RGB888, picture.data(), kWidth * 4, surface->format->format,
                    surface->pixels, surface->pitch);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  return SDL_UpdateWindowSurface(window) == 0;
}

} // namespace

int main(int argc, char** argv) {
  long long quit_after_ms = -1;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--quit-after-ms" && i + 1 < argc) {
      quit_after_ms = std::atoll(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: %s [--quit-after-ms N]\n", argv[0]);
      return 2;
    }
  }

  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "floor: cannot open the display: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth, kHeight, 0);
  if (!window) {
    std::fprintf(stderr, "floor: cannot create the window: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  const std::vector<std::uint32_t> picture = Picture();
  if (!Present(window, picture)) {
    std::fprintf(stderr, "floor: cannot present: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  std::printf("first_frame_ms=%lld\nrss_kib=%ld\n", MillisSinceStart(), ResidentKib());
  std::fflush(stdout);

  const Uint64 quit_at = quit_after_ms >= 0 ? SDL_GetTicks64() + static_cast<Uint64>(quit_after_ms) : 0;
  for (;;) {
    SDL_Event e;
    int got;
    if (quit_at) {
      const Uint64 now = SDL_GetTicks64();
      if (now >= quit_at) break;
      got = SDL_WaitEventTimeout(&e, static_cast<int>(quit_at - now));
    } else {
      got = SDL_WaitEvent(&e);
    }
    if (!got) {
      if (!quit_at) break; // an error: waiting again would spin
      continue;
    }
    if (e.type == SDL_QUIT) break;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) break;
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
      Present(window, picture);
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
