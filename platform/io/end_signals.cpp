#include "platform/io/end_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace io {
namespace {

int g_pipe[2] = {-1, -1};
struct sigaction g_before_term {};

void OnEndSignal(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = write(g_pipe[1], &byte, 1);
  // A handler of a library's own (not ignore, not the default) learns of it
  // as a SIGTERM, which is what it listens for.
  const auto before = g_before_term.sa_handler;
  if (!(g_before_term.sa_flags & SA_SIGINFO) && before != SIG_DFL && before != SIG_IGN && before != OnEndSignal)
    before(SIGTERM);
  errno = saved;
}

} // namespace

void CatchEndSignals() {
  if (g_pipe[0] >= 0) return;
  if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  sigaction(SIGTERM, nullptr, &g_before_term);
  struct sigaction on_end {};
  on_end.sa_handler = OnEndSignal;
  sigemptyset(&on_end.sa_mask);
  on_end.sa_flags = 0; // no SA_RESTART: a wait is cut short
  sigaction(SIGTERM, &on_end, nullptr);
  sigaction(SIGHUP, &on_end, nullptr);
}

bool TakeEndSignal() {
  if (g_pipe[0] < 0) return false;
  char bytes[16];
  bool any = false;
  while (read(g_pipe[0], bytes, sizeof bytes) > 0) any = true;
  return any;
}

} // namespace io
