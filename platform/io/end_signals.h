// SIGTERM and SIGHUP (the session ending, a kill from the desktop) end the
// program the way the desktop's quit does, with the work the program does
// at its end. The handler does nothing but write a byte to a pipe and pass
// the signal on to a handler a library set before (SDL's, which wakes its
// own wait); the event loop reads the pipe and ends from there.
#pragma once

namespace io {

// Installs the handlers once; later calls do nothing.
void CatchEndSignals();
// True once for each time an end signal came since the last call.
bool TakeEndSignal();

} // namespace io
