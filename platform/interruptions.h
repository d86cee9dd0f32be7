#pragma once

#ifndef _WIN32
#include <signal.h>
#endif

namespace platform {

// While one lives, the requests to stop that a user or the system can send
// wait until it is gone: Ctrl-C, Ctrl-Break, a closed terminal or console
// window, a plain kill. Writes made under it are then all made or, where the
// process stops first, none are. (SIGKILL and a power cut cannot be held.)
// On POSIX a held signal takes effect as soon as the hold ends; on Windows a
// Ctrl-C in that time is dropped, and a closed window waits for the end.
class InterruptionsHeld {
  public:
    InterruptionsHeld();
    ~InterruptionsHeld();
    InterruptionsHeld(const InterruptionsHeld&) = delete;
    InterruptionsHeld& operator=(const InterruptionsHeld&) = delete;

  private:
#ifndef _WIN32
    sigset_t before_;
#endif
};

} // namespace platform
