#pragma once

#include "platform/RemoveOnSignal.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The hidden name that a save or a copy is made under before it gets its own, in the
// folder open as `folder`: ".kandrel-PID-N". Short, so that it fits beside a name of any
// valid length; hidden, so that a file manager does not show it; with the process number,
// so that one left by a killed run is known as such. SIGINT, SIGTERM and SIGHUP remove it
// from the first moment it exists.
class TemporaryName {
public:
    // Makes the file (or link) with `make(folder, name)`, which gives false with errno set
    // when it cannot; a name that is taken is tried again with the next number. Nothing when
    // `make` fails otherwise, with errno telling why.
    static std::unique_ptr<TemporaryName>
    make(int folder, const std::function<bool(int folder, const char* name)>& make);

    // The process whose temporary name `name` is, if it is one.
    static std::optional<int> processOf(std::string_view name);

    const char* name() const { return guard_.path().c_str(); }
    int folder() const { return guard_.folder(); }
    // Removes the file under the name.
    void remove() const;

private:
    TemporaryName(int folder, std::string name)
        : guard_(folder, std::move(name)) {}

    RemoveOnSignal guard_;
};
