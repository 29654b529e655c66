#pragma once

// The OS's half of RemoveOnSignal; the slots of guarded names are portable.

// Installs what runs when the process is ended (signal handlers, a console control handler):
// removeGuardedNames, then the end the process would have had without us.
void installEndingHandlers();

// Removes every guarded name and frees its slot. Safe in a signal handler.
void removeGuardedNames();

// Removes the file of `path` (relative to the open `folder` unless that is
// RemoveOnSignal::noFolder), from within an ending handler.
void removeNameNow(int folder, const char* path);

// Keeps the calling thread until the process ends.
[[noreturn]] void waitForTheEnd();
