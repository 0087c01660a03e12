// What the self-voicing test needs around the program in real windows:
//   speech_helper serve     a speech service that never answers; prints its
//                           SPEECHD_ADDRESS, runs until SIGTERM or SIGINT
//   speech_helper close ID  the close box of window ID: WM_DELETE_WINDOW, as
//                           a window manager sends it
#include <X11/Xlib.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/support/silent_speech_service.h"

namespace {

int Serve() {
  sigset_t ending;
  sigemptyset(&ending);
  sigaddset(&ending, SIGTERM);
  sigaddset(&ending, SIGINT);
  pthread_sigmask(SIG_BLOCK, &ending, nullptr); // before the taker thread starts
  test_support::SilentSpeechService service;
  if (!service.listening()) return 1;
  std::printf("%s\n", service.address().c_str());
  std::fflush(stdout);
  int got = 0;
  sigwait(&ending, &got);
  return 0;
}

int Close(const char* id) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 1;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = Window(std::strtoul(id, nullptr, 0));
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, e.xclient.window, False, NoEventMask, &e);
  XFlush(d);
  XCloseDisplay(d);
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "serve") == 0) return Serve();
  if (argc == 3 && std::strcmp(argv[1], "close") == 0) return Close(argv[2]);
  std::fprintf(stderr, "usage: speech_helper serve | close WINDOW_ID\n");
  return 2;
}
