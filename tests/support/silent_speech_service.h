// A speech service that started but never answers: a UNIX socket that
// takes every connection and reads nothing, writes nothing. Point
// SPEECHD_ADDRESS at address() to have the speech library wait on it.
// Made with Until::FirstMessage it answers every command "200 OK" until
// the first message to speak, and goes silent from there: a service that
// stops answering midway.
#pragma once

#include <poll.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

class SilentSpeechService {
public:
  enum class Until { Start, FirstMessage };
  explicit SilentSpeechService(Until silent_from = Until::Start) {
    char dir[] = "/tmp/silent_speech_XXXXXX";
    dir_ = mkdtemp(dir);
    path_ = dir_ + "/speechd.sock";
    listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un at{};
    at.sun_family = AF_UNIX;
    std::strncpy(at.sun_path, path_.c_str(), sizeof at.sun_path - 1);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || listen(listener_, 8) != 0) return;
    listening_ = true;
    taker_ = std::thread([this, silent_from] {
      while (!ending_) {
        pollfd p{listener_, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        const int c = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) continue;
        taken_.push_back(c);
        ++connections_;
        if (silent_from == Until::FirstMessage) AnswerUntilAMessage(c);
      }
    });
  }
  ~SilentSpeechService() {
    ending_ = true;
    if (taker_.joinable()) taker_.join();
    for (int c : taken_) close(c);
    close(listener_);
    unlink(path_.c_str());
    rmdir(dir_.c_str());
  }
  SilentSpeechService(const SilentSpeechService&) = delete;
  SilentSpeechService& operator=(const SilentSpeechService&) = delete;

  bool listening() const { return listening_; }
  std::string address() const { return "unix_socket:" + path_; }
  int connections() const { return connections_; }

private:
  void AnswerUntilAMessage(int c) {
    std::string line;
    char byte = 0;
    while (!ending_) {
      pollfd p{c, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      if (read(c, &byte, 1) != 1) return;
      if (byte != '\n') {
        line += byte;
        continue;
      }
      if (strncasecmp(line.c_str(), "SPEAK", 5) == 0) return; // silent from here
      line.clear();
      // A client that went away fails the send instead of ending the test.
      if (send(c, "200 OK\r\n", 8, MSG_NOSIGNAL) != 8) return;
    }
  }

  std::string dir_, path_;
  int listener_ = -1;
  bool listening_ = false;
  std::atomic<bool> ending_{false};
  std::atomic<int> connections_{0};
  std::vector<int> taken_; // the taker thread's until it ends
  std::thread taker_;
};

} // namespace test_support
