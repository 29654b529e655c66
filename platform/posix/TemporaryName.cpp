#include "platform/posix/TemporaryName.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::string_view prefix = ".kandrel-";

bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::optional<int> TemporaryName::processOf(std::string_view name) {
    if (!name.starts_with(prefix))
        return std::nullopt;
    name.remove_prefix(prefix.size());
    const std::size_t dash = name.find('-');
    if (dash == std::string_view::npos || dash > 9 || !allDigits(name.substr(0, dash)) ||
        !allDigits(name.substr(dash + 1)))
        return std::nullopt;
    return std::stoi(std::string(name.substr(0, dash)));
}

std::unique_ptr<TemporaryName>
TemporaryName::make(int folder, const std::function<bool(int folder, const char* name)>& make) {
    static std::atomic<unsigned> serial;
    const std::string stem = std::string(prefix) + std::to_string(::getpid()) + "-";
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
