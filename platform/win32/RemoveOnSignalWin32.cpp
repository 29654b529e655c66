// Ctrl-C, Ctrl-Break, a closed console window, a log-off or a shut-down end a console
// program through its console control handler, which Windows runs on a thread of its own.
#include "platform/RemoveOnSignal.h"
#include "platform/RemoveOnSignalHandlers.h"
#include "platform/win32/Win32.h"

namespace {

BOOL WINAPI removeNames(DWORD) {
    removeGuardedNames();
    // Not handled: the next handler, in the end Windows' own, ends the process as it would
    // have without us.
    return FALSE;
}

} // namespace

void installEndingHandlers() {
    ::SetConsoleCtrlHandler(removeNames, TRUE);
}

// Windows runs its console control handler on a thread of its own, which nothing holds back.
EndingSignalsHeld::EndingSignalsHeld() = default;
EndingSignalsHeld::~EndingSignalsHeld() = default;

// Windows has no folder descriptors: its guarded names are whole paths.
void removeNameNow(int, const char* path) {
    removeFile(widePath(path));
}

void waitForTheEnd() {
    for (;;)
        ::Sleep(INFINITE);
}
