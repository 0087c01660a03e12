#include "platform/io/child_answer.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace io {
namespace {

// Linux lets anyone raise a pipe to 1 MiB (/proc/sys/fs/pipe-max-size).
constexpr std::size_t kMaxPipeBytes = 1u << 20;

bool WriteAll(int fd, const std::string& text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

} // namespace

ChildAnswer::ChildAnswer(const std::function<std::string()>& question, std::size_t max_bytes) : max_bytes_(max_bytes) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return;
  // Room for the whole answer where the system allows: the child then writes
  // it at once and ends, instead of waiting for every 64 KiB to be read.
  ::fcntl(fds[1], F_SETPIPE_SZ, int(std::min<std::size_t>(max_bytes, kMaxPipeBytes)));
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    // Nothing may leave this block but _exit: an exception unwinding out of
    // the constructor would run the rest of the parent's program a second
    // time, and the parent's exit handlers and buffers are not the child's.
    bool written = false;
    try {
      const std::string answer = question();
      written = answer.size() <= max_bytes_ && WriteAll(fds[1], answer);
    } catch (...) {}
    ::_exit(written ? 0 : 1);
  }
  ::close(fds[1]);
  if (pid < 0) {
    ::close(fds[0]);
    return;
  }
  child_ = pid;
  pipe_ = fds[0];
}

ChildAnswer::~ChildAnswer() { Take(); }

std::optional<std::string> ChildAnswer::Take() {
  if (child_ < 0) return std::nullopt;
  std::string answer;
  answer.reserve(std::min(max_bytes_, kMaxPipeBytes));
  bool whole = true;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(pipe_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) whole = false;
    if (n <= 0) break;
    if (answer.size() + static_cast<std::size_t>(n) > max_bytes_) {
      whole = false;
      break;
    }
    answer.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipe_); // a child still writing gets EPIPE and ends
  int status = 0;
  pid_t waited;
  while ((waited = ::waitpid(child_, &status, 0)) < 0 && errno == EINTR) {}
  child_ = -1;
  pipe_ = -1;
  // No child to wait for (SIGCHLD ignored): the end of the pipe is all there is.
  const bool ended_well = waited < 0 ? errno == ECHILD : WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!whole || !ended_well) return std::nullopt;
  return answer;
}

} // namespace io
