#include "platform/backend/sdl/startup_message.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <iterator>

namespace backend {
namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// SDL shows its X11 box from a child process and waits for it, going back
// to the wait when a signal interrupts it. A TERM or INT (or the terminal
// closing) ends the program here instead, and the box's process with it,
// which would otherwise stay on the screen with no program behind it.
// Only async-signal-safe calls: open, read, kill, close.
void EndWithTheBox(int signal_number) {
  const int fd = ::open("/proc/thread-self/children", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    char buffer[512];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    pid_t pid = 0;
    for (ssize_t i = 0; i < got; ++i) {
      if (buffer[i] >= '0' && buffer[i] <= '9') {
        pid = pid * 10 + (buffer[i] - '0');
      } else {
        if (pid > 0) ::kill(pid, SIGKILL);
        pid = 0;
      }
    }
    if (pid > 0) ::kill(pid, SIGKILL);
    ::close(fd);
  }
  // The handler was reset on entry: once it returns, the signal does what it
  // would have done, and the exit status says so.
  ::raise(signal_number);
}

} // namespace

bool ShowStartupMessage(const std::string& title, const std::string& text) {
  struct sigaction ending {};
  ending.sa_handler = EndWithTheBox;
  ending.sa_flags = SA_RESETHAND;
  sigemptyset(&ending.sa_mask);
  struct sigaction before[std::size(kEndingSignals)];
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    sigaction(kEndingSignals[i], nullptr, &before[i]);
    // A signal the program was started ignoring (nohup, a background job) stays ignored.
    if (before[i].sa_handler != SIG_IGN) sigaction(kEndingSignals[i], &ending, nullptr);
  }
  const bool shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) sigaction(kEndingSignals[i], &before[i], nullptr);
  return shown;
}

} // namespace backend
