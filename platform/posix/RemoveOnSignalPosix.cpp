#include "platform/RemoveOnSignal.h"

#include <array>
#include <atomic>
#include <csignal>
#include <mutex>
#include <unistd.h>

namespace {

// The names to remove, where a signal handler can read them: fixed slots of lock-free
// pointers, taken and given back without a lock. More saves and copies than slots at once
// would go unguarded; the program runs one of each.
std::array<std::atomic<const char*>, 64> names;

constexpr int endingSignals[] = {SIGINT, SIGTERM, SIGHUP};

void removeNamesAndEnd(int signal) {
    for (std::atomic<const char*>& name : names) {
        if (const char* path = name.exchange(nullptr))
            ::unlink(path);
    }
    // The handler has been reset to the default, so the signal ends the process as it
    // would have without us, once this handler returns.
    ::raise(signal);
}

void installHandlers() {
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

} // namespace

RemoveOnSignal::RemoveOnSignal(std::string path)
    : path_(std::move(path)) {
    static std::once_flag installed;
    std::call_once(installed, installHandlers);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const char* free = nullptr;
        if (names[i].compare_exchange_strong(free, path_.c_str())) {
            slot_ = static_cast<int>(i);
            return;
        }
    }
}

RemoveOnSignal::~RemoveOnSignal() {
    if (slot_ < 0)
        return;
    // Taken already: a handler is removing the name and the process is ending. The name
    // must outlive that, so this thread waits for the end.
    if (names[static_cast<std::size_t>(slot_)].exchange(nullptr) == nullptr) {
        for (;;)
            ::pause();
    }
}
