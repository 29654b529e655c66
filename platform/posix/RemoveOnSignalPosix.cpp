#include "platform/RemoveOnSignal.h"
#include "platform/RemoveOnSignalHandlers.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int endingSignals[] = {SIGINT, SIGTERM, SIGHUP};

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

void removeNameNow(int folder, const char* path) {
    ::unlinkat(folder == RemoveOnSignal::noFolder ? AT_FDCWD : folder, path, 0);
}

void waitForTheEnd() {
    for (;;)
        ::pause();
}
