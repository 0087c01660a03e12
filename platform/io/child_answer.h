// A short question answered by a child process while the program goes on:
// the child is forked at once, works out a string and exits; Take() reads
// it. Unlike a thread, the child leaves this process single-threaded, and
// the C library takes a lock around every stdio character only once a
// second thread has existed (libX11 reads its compose table character by
// character while the display opens). Meant for the start of main, before
// any thread: a child forked beside other threads may inherit their locks.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

namespace io {

class ChildAnswer {
public:
  // Answers above max_bytes are no answer.
  ChildAnswer(const std::function<std::string()>& question, std::size_t max_bytes);
  ~ChildAnswer(); // waits for the child if Take() was not called
  ChildAnswer(const ChildAnswer&) = delete;
  ChildAnswer& operator=(const ChildAnswer&) = delete;

  // The child's answer, once; nullopt when there was no child (fork
  // failed) or it did not end normally with its whole answer written: the
  // caller then asks the question itself.
  std::optional<std::string> Take();

private:
  pid_t child_ = -1;
  int pipe_ = -1;
  std::size_t max_bytes_;
};

} // namespace io
