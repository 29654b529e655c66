#include "platform/RemoveOnSignal.h"
#include "platform/RemoveOnSignalHandlers.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// SIGQUIT too: Ctrl-\ ends a program as Ctrl-C does, with a core dump besides.
constexpr int endingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

sigset_t endingSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : endingSignals)
        sigaddset(&set, signal);
    return set;
}

void removeNamesAndEnd(int signal) {
    removeGuardedNames();
    // The handler has been reset to the default, so the signal ends the process as it
    // would have without us, once this handler returns.
    ::raise(signal);
}

} // namespace

// Signals that the process ignores stay ignored.
void installEndingHandlers() {
    for (const int signal : endingSignals) {
        struct sigaction previous {};
        if (::sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = removeNamesAndEnd;
        action.sa_flags = SA_RESETHAND;
        sigfillset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

EndingSignalsHeld::EndingSignalsHeld() {
    const sigset_t held = endingSignalSet();
    ::pthread_sigmask(SIG_BLOCK, &held, nullptr);
}

EndingSignalsHeld::~EndingSignalsHeld() {
    const sigset_t held = endingSignalSet();
    ::pthread_sigmask(SIG_UNBLOCK, &held, nullptr);
}

void removeNameNow(int folder, const char* path) {
    ::unlinkat(folder == RemoveOnSignal::noFolder ? AT_FDCWD : folder, path, 0);
}

void waitForTheEnd() {
    for (;;)
        ::pause();
}
