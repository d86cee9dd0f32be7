#include "platform/interruptions.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <initializer_list>
#endif

namespace platform {

#ifdef _WIN32
namespace {

// The console calls its handlers on a thread of its own and passes them no
// context, so the hold is known to the handler through this one lock.
SRWLOCK& holdLock() {
    static SRWLOCK lock = SRWLOCK_INIT;
    return lock;
}

BOOL WINAPI waitForTheHold(DWORD event) {
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT)
        return TRUE; // dropped: the writes finish and the run ends as it would have
    // A closed window, a logoff or a shutdown ends the process once this
    // returns; the system waits some seconds for it, far longer than the writes take.
    AcquireSRWLockShared(&holdLock());
    ReleaseSRWLockShared(&holdLock());
    return FALSE;
}

} // namespace

InterruptionsHeld::InterruptionsHeld() {
    AcquireSRWLockExclusive(&holdLock());
    SetConsoleCtrlHandler(waitForTheHold, TRUE);
}

InterruptionsHeld::~InterruptionsHeld() {
    ReleaseSRWLockExclusive(&holdLock());
    SetConsoleCtrlHandler(waitForTheHold, FALSE);
}
#else
InterruptionsHeld::InterruptionsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP})
        sigaddset(&held, signal);
    sigprocmask(SIG_BLOCK, &held, &before_);
}

InterruptionsHeld::~InterruptionsHeld() {
    sigprocmask(SIG_SETMASK, &before_, nullptr);
}
#endif

} // namespace platform
