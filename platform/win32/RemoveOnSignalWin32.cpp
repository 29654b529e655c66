// Ctrl-C, Ctrl-Break, a closed console window, a log-off or a shut-down end a console
// program through its console control handler, which Windows runs on a thread of its own.
#include "platform/RemoveOnSignal.h"
#include "platform/win32/Win32.h"

#include <array>
#include <atomic>
#include <mutex>

namespace {

// The names to remove, taken and given back without a lock, so that the handler never
// waits for a thread that it has interrupted. More saves and copies than slots at once
// would go unguarded; the program runs one of each.
std::array<std::atomic<const char*>, 64> names;

BOOL WINAPI removeNames(DWORD) {
    for (std::atomic<const char*>& name : names) {
        if (const char* path = name.exchange(nullptr))
            removeFile(widePath(path));
    }
    // Not handled: the next handler, in the end Windows' own, ends the process as it would
    // have without us.
    return FALSE;
}

} // namespace

RemoveOnSignal::RemoveOnSignal(std::string path)
    : path_(std::move(path)) {
    static std::once_flag installed;
    std::call_once(installed, [] { ::SetConsoleCtrlHandler(removeNames, TRUE); });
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
    // Taken already: the handler is removing the name and the process is ending. The name
    // must outlive that, so this thread waits for the end.
    if (names[static_cast<std::size_t>(slot_)].exchange(nullptr) == nullptr) {
        for (;;)
            ::Sleep(INFINITE);
    }
}
