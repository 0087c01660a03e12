// Measures one run of a player from outside, the same way for every player:
// starts it on the X display in $DISPLAY (a fresh Xvfb with no other client),
// watches for its first frame, lets it settle at the story's wait, then
// counts the CPU it uses while idle and its memory.
//
//   peers_probe [--click X,Y] [--settle-ms N] [--idle-ms N] [--shot FILE] -- CMD ARGS...
//
// First frame: the time from the fork until a mapped top-level window shows
// an image that is not one flat colour (polled every millisecond with
// XGetImage). --click then clicks at X,Y of that window (through xdotool) to
// walk from a menu into the story. After --settle-ms, CPU is the utime+stime
// of the process and all its descendants over --idle-ms, as a percentage of
// one core; memory is VmRSS and Pss summed over the same processes. --shot
// saves what the newest mapped window shows at the end, as a PPM.
//
// Prints: first_frame_ms=N cpu_pct=F rss_kib=N pss_kib=N (the player's own
// output goes to standard error).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

double NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

void SleepMs(double ms) {
  timespec t{time_t(ms / 1000), long((ms - double(time_t(ms / 1000)) * 1000) * 1e6)};
  while (nanosleep(&t, &t) != 0) {}
}

// A window vanishing between the query and the grab is no error of ours.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

struct Found {
  Window window = 0;
  int width = 0, height = 0;
};

// The newest (topmost) mapped top-level window of a useful size.
Found TopWindow(Display* d) {
  Window root_ret, parent;
  Window* children = nullptr;
  unsigned n = 0;
  Found found;
  if (!XQueryTree(d, DefaultRootWindow(d), &root_ret, &parent, &children, &n)) return found;
  for (unsigned i = n; i-- > 0;) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, children[i], &a)) continue;
    if (a.map_state != IsViewable || a.width < 16 || a.height < 16 || a.c_class == InputOnly) continue;
    found = {children[i], a.width, a.height};
    break;
  }
  if (children) XFree(children);
  return found;
}

// Whether the window shows more than one colour; writes it to `shot` if given.
bool ShowsPicture(Display* d, const Found& w, const std::string& shot = {}) {
  const Screen* s = DefaultScreenOfDisplay(d);
  int x = 0, y = 0;
  Window child;
  XTranslateCoordinates(d, w.window, DefaultRootWindow(d), 0, 0, &x, &y, &child);
  // Only the part on the screen can be read.
  const int width = std::min(w.width, WidthOfScreen(s) - std::max(x, 0));
  const int height = std::min(w.height, HeightOfScreen(s) - std::max(y, 0));
  if (width <= 0 || height <= 0) return false;
  XImage* img = XGetImage(d, w.window, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
  if (!img) return false;
  const unsigned long first = XGetPixel(img, 0, 0);
  bool varied = false;
  for (int yy = 0; yy < height && !varied; yy += 2)
    for (int xx = 0; xx < width; xx += 2)
      if (XGetPixel(img, xx, yy) != first) {
        varied = true;
        break;
      }
  if (!shot.empty()) {
    if (std::FILE* f = std::fopen(shot.c_str(), "wb")) {
      std::fprintf(f, "P6\n%d %d\n255\n", width, height);
      for (int yy = 0; yy < height; ++yy)
        for (int xx = 0; xx < width; ++xx) {
          const unsigned long p = XGetPixel(img, xx, yy);
          const unsigned char rgb[3] = {static_cast<unsigned char>((p & img->red_mask) >> 16),
                                        static_cast<unsigned char>((p & img->green_mask) >> 8),
                                        static_cast<unsigned char>(p & img->blue_mask)};
          std::fwrite(rgb, 1, 3, f);
        }
      std::fclose(f);
    }
  }
  XDestroyImage(img);
  return varied;
}

// pid and every live descendant.
std::vector<int> ProcessTree(int root) {
  std::map<int, std::vector<int>> children;
  if (DIR* dir = opendir("/proc")) {
    while (dirent* e = readdir(dir)) {
      const int pid = std::atoi(e->d_name);
      if (pid <= 0) continue;
      std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
      std::string line;
      std::getline(in, line);
      const size_t close = line.rfind(')');
      if (close == std::string::npos) continue;
      std::istringstream rest(line.substr(close + 2));
      std::string state;
      int ppid = 0;
      rest >> state >> ppid;
      children[ppid].push_back(pid);
    }
    closedir(dir);
  }
  std::vector<int> out{root};
  for (size_t i = 0; i < out.size(); ++i)
    for (int c : children[out[i]]) out.push_back(c);
  return out;
}

// utime + stime in clock ticks.
long long CpuTicks(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  const size_t close = line.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(line.substr(close + 2));
  std::string field;
  long long utime = 0, stime = 0;
  // Fields from 3 (state) on: utime is 14, stime 15.
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::atoll(field.c_str());
    if (i == 15) stime = std::atoll(field.c_str());
  }
  return utime + stime;
}

long long KibField(const std::string& file, const char* name) {
  std::ifstream in(file);
  std::string line;
  const size_t len = std::strlen(name);
  while (std::getline(in, line))
    if (line.compare(0, len, name) == 0) return std::atoll(line.c_str() + len);
  return 0;
}

long long TreeCpu(int root, std::map<int, long long>* per_pid) {
  long long total = 0;
  for (int pid : ProcessTree(root)) {
    const long long t = CpuTicks(pid);
    (*per_pid)[pid] = t;
    total += t;
  }
  return total;
}

int Usage(const char* argv0) {
  std::fprintf(stderr, "usage: %s [--click X,Y] [--settle-ms N] [--idle-ms N] [--shot FILE] -- CMD ARGS...\n", argv0);
  return 2;
}

} // namespace

int main(int argc, char** argv) {
  int click_x = -1, click_y = -1;
  double settle_ms = 5000, idle_ms = 10000, timeout_ms = 60000;
  std::string shot;
  int i = 1;
  for (; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--") {
      ++i;
      break;
    }
    if (i + 1 >= argc) return Usage(argv[0]);
    if (a == "--click") {
      if (std::sscanf(argv[++i], "%d,%d", &click_x, &click_y) != 2) return Usage(argv[0]);
    } else if (a == "--settle-ms") {
      settle_ms = std::atof(argv[++i]);
    } else if (a == "--idle-ms") {
      idle_ms = std::atof(argv[++i]);
    } else if (a == "--shot") {
      shot = argv[++i];
    } else {
      return Usage(argv[0]);
    }
  }
  if (i >= argc) return Usage(argv[0]);

  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "peers_probe: cannot open the display\n");
    return 1;
  }
  XSetErrorHandler(IgnoreXErrors);

  const double start = NowMs();
  const pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);
    dup2(2, 1); // the player's own output must not mix with the figures
    execvp(argv[i], argv + i);
    std::fprintf(stderr, "peers_probe: cannot run %s\n", argv[i]);
    _exit(127);
  }
  setpgid(child, child);

  double first_frame = -1;
  Found shown;
  while (NowMs() - start < timeout_ms) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) {
      std::fprintf(stderr, "peers_probe: %s ended before its first frame\n", argv[i]);
      return 1;
    }
    shown = TopWindow(d);
    if (shown.window && ShowsPicture(d, shown)) {
      first_frame = NowMs() - start;
      break;
    }
    SleepMs(1);
  }
  bool ok = first_frame >= 0;
  if (!ok) std::fprintf(stderr, "peers_probe: no frame within %.0f ms\n", timeout_ms);

  if (ok && click_x >= 0) {
    const std::string cmd = "xdotool mousemove --window " + std::to_string(shown.window) + " " +
                            std::to_string(click_x) + " " + std::to_string(click_y) + " click 1";
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "peers_probe: the click failed\n");
  }

  double cpu_pct = -1;
  long long rss = 0, pss = 0;
  if (ok) {
    SleepMs(settle_ms);
    std::map<int, long long> before, after;
    TreeCpu(child, &before);
    const double w0 = NowMs();
    SleepMs(idle_ms);
    TreeCpu(child, &after);
    const double w1 = NowMs();
    // Ticks of processes alive at either end; one that ended meanwhile
    // counts what it had used by the first sample.
    long long used = 0;
    for (const auto& [pid, t] : after) used += t - (before.count(pid) ? before[pid] : 0);
    cpu_pct = double(used) / double(sysconf(_SC_CLK_TCK)) / ((w1 - w0) / 1000.0) * 100.0;
    for (int pid : ProcessTree(child)) {
      rss += KibField("/proc/" + std::to_string(pid) + "/status", "VmRSS:");
      pss += KibField("/proc/" + std::to_string(pid) + "/smaps_rollup", "Pss:");
    }
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) {
      std::fprintf(stderr, "peers_probe: %s ended during the measurement\n", argv[i]);
      ok = false;
    }
    if (!shot.empty()) {
      const Found top = TopWindow(d);
      if (top.window) ShowsPicture(d, top, shot);
    }
  }

  kill(-child, SIGTERM);
  for (int n = 0; n < 100; ++n) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) break;
    SleepMs(10);
    if (n == 99) {
      kill(-child, SIGKILL);
      waitpid(child, &status, 0);
    }
  }
  XCloseDisplay(d);
  if (!ok) return 1;
  std::printf("first_frame_ms=%.1f cpu_pct=%.2f rss_kib=%lld pss_kib=%lld\n", first_frame, cpu_pct, rss, pss);
  return 0;
}
