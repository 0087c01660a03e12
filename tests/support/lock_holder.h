// Another process holding an exclusive flock on a file, as a user's
// `flock FILE sleep 20` does, until the holder is destroyed (or 30 s have
// passed, so a failed test leaves nothing behind).
//
//   test_support::LockHolder held(folder + "/settings.ini.lock");
//   ... writes meet the held lock ...
//   held.Release();
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace test_support {

class LockHolder {
public:
  explicit LockHolder(const std::string& path) {
    int ready[2], release[2];
    if (pipe(ready) != 0 || pipe(release) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(release[1]);
      const int fd = open(path.c_str(), O_RDWR | O_CREAT, 0600);
      if (fd < 0 || flock(fd, LOCK_EX) != 0) _exit(1);
      alarm(30);
      char c = 1;
      if (write(ready[1], &c, 1) != 1) _exit(1);
      (void)!read(release[0], &c, 1); // until the test lets go
      _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    release_ = release[1];
    char c = 0;
    held_ = pid_ > 0 && read(ready[0], &c, 1) == 1;
    close(ready[0]);
  }
  ~LockHolder() { Release(); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  bool held() const { return held_; }
  void Release() {
    if (release_ >= 0) close(release_);
    release_ = -1;
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    pid_ = -1;
    held_ = false;
  }

private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool held_ = false;
};

} // namespace test_support
