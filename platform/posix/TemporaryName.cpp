#include "platform/posix/TemporaryName.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

std::unique_ptr<TemporaryName>
TemporaryName::make(int folder, const std::function<bool(int folder, const char* name)>& make) {
    static std::atomic<unsigned> serial;
    const std::string stem = ".kandrel-" + std::to_string(::getpid()) + "-";
    for (;;) {
        // Guarded before it exists, so that no signal finds it made and unguarded.
        std::unique_ptr<TemporaryName> name(
            new TemporaryName(folder, stem + std::to_string(serial++)));
        if (make(folder, name->name()))
            return name;
        if (errno != EEXIST)
            return nullptr;
    }
}

void TemporaryName::remove() const {
    ::unlinkat(folder(), name(), 0);
}
