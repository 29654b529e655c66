#include "platform/RemoveOnSignal.h"

#include "platform/RemoveOnSignalHandlers.h"

#include <array>
#include <atomic>
#include <mutex>

namespace {

// The names to remove, where an ending handler can read them: fixed slots of lock-free
// pointers, taken and given back without a lock, so that a handler never waits for a
// thread that it has interrupted. More saves and copies than slots at once would go
// unguarded; the program runs one of each.
std::array<std::atomic<const char*>, 64> names;

} // namespace

void removeGuardedNames() {
    for (std::atomic<const char*>& name : names) {
        if (const char* path = name.exchange(nullptr))
            removeNameNow(path);
    }
}

RemoveOnSignal::RemoveOnSignal(std::string path)
    : path_(std::move(path)) {
    static std::once_flag installed;
    std::call_once(installed, installEndingHandlers);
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
    if (names[static_cast<std::size_t>(slot_)].exchange(nullptr) == nullptr)
        waitForTheEnd();
}
