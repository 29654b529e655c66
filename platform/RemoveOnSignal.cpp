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
std::array<std::atomic<const RemoveOnSignal*>, 64> names;

} // namespace

void removeGuardedNames() {
    for (std::atomic<const RemoveOnSignal*>& name : names) {
        if (const RemoveOnSignal* guard = name.exchange(nullptr); guard && guard->armed())
            removeNameNow(guard->folder(), guard->path().c_str());
    }
}

RemoveOnSignal::RemoveOnSignal(std::string path)
    : RemoveOnSignal(noFolder, std::move(path)) {}

RemoveOnSignal::RemoveOnSignal(int folder, std::string name)
    : RemoveOnSignal(folder, std::move(name), true) {}

RemoveOnSignal::RemoveOnSignal(int folder, std::string name, Unarmed)
    : RemoveOnSignal(folder, std::move(name), false) {}

RemoveOnSignal::RemoveOnSignal(int folder, std::string name, bool armed)
    : path_(std::move(name))
    , folder_(folder)
    , armed_(armed) {
    static std::once_flag installed;
    std::call_once(installed, installEndingHandlers);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const RemoveOnSignal* free = nullptr;
        if (names[i].compare_exchange_strong(free, this)) {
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
