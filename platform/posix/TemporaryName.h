#pragma once

#include "platform/RemoveOnSignal.h"
#include "platform/posix/FileDescriptor.h"

#include <functional>
#include <memory>

// The hidden name that a save or a copy is made under before it gets its own, in the
// folder open as `folder`: ".kandrel-PID-TIME-N", TIME being when it was made (seconds since
// 1970). Short, so that it fits beside a name of any valid length; hidden, so that a file
// manager does not show it. Its file is held for the run (RunLock.h) while the name lives:
// one that no run holds was left by a run that a kill ended. SIGINT, SIGTERM, SIGHUP and
// SIGQUIT remove it once it is made.
class TemporaryName {
public:
    // Makes the file (or link) with `make(folder, name)`, which gives a descriptor of the
    // file now under the name (the caller's still), or -1 with errno set when it cannot; a
    // name that is taken is tried again with the next number. Nothing when `make` fails
    // otherwise, with errno telling why.
    static std::unique_ptr<TemporaryName>
    make(int folder, const std::function<int(int folder, const char* name)>& make);

    // What removeIfLeftOver found under a name.
    enum class Leftover { None, Removed, NotRemoved };

    // Removes `name` from the folder open as `folder` when it bears every mark of a temporary
    // file that an ended run left: the exact form of the name, a modification time near the
    // TIME it tells, a regular file (never a link), and no run's hold. A file that merely
    // looks like one, such as a user's ".kandrel-99999-1", stays.
    static Leftover removeIfLeftOver(int folder, const char* name);

    const char* name() const { return guard_.path().c_str(); }
    int folder() const { return guard_.folder(); }
    // Removes the file under the name.
    void remove() const;

private:
    TemporaryName(int folder, std::string name)
        : guard_(folder, std::move(name), RemoveOnSignal::Unarmed{}) {}

    // Whether the name still is the held file's: another run may have taken a new file for
    // a leftover and removed it before it was held.
    bool namesHeldFile() const;

    RemoveOnSignal guard_;
    // A duplicate of the maker's descriptor, which keeps the run's hold until the name is
    // given up.
    FileDescriptor hold_{-1};
};
