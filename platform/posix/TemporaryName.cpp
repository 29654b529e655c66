#include "platform/posix/TemporaryName.h"

#include "platform/posix/RunLock.h"

#include <atomic>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view prefix = ".kandrel-";

// How far a leftover's modification time, that of its last write, may lie from the time its
// name tells: a copy under way for days, or a stick read in another time zone (FAT keeps
// local times).
constexpr std::time_t timeSlack = 7 * 24 * 60 * 60;

// The number that `text` spells in decimal, as to_string spells it, in at most `digits`
// digits.
std::optional<std::time_t> numberIn(std::string_view text, std::size_t digits) {
    if (text.empty() || text.size() > digits || (text[0] == '0' && text.size() > 1))
        return std::nullopt;
    std::time_t number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        number = number * 10 + (c - '0');
    }
    return number;
}

// The TIME of `name`, when it has the exact form of a temporary name.
std::optional<std::time_t> timeOf(std::string_view name) {
    if (!name.starts_with(prefix))
        return std::nullopt;
    name.remove_prefix(prefix.size());
    const std::size_t first = name.find('-');
    const std::size_t second = name.find('-', first + 1);
    if (first == std::string_view::npos || second == std::string_view::npos)
        return std::nullopt;
    const auto process = numberIn(name.substr(0, first), 7);
    const auto time = numberIn(name.substr(first + 1, second - first - 1), 12);
    const auto serial = numberIn(name.substr(second + 1), 10);
    if (!process || *process == 0 || !serial)
        return std::nullopt;
    return time;
}

bool isSameFile(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

} // namespace

std::unique_ptr<TemporaryName>
TemporaryName::make(int folder, const std::function<int(int folder, const char* name)>& make) {
    static std::atomic<unsigned> serial;
    for (;;) {
        std::unique_ptr<TemporaryName> made(new TemporaryName(
            folder, std::string(prefix) + std::to_string(::getpid()) + "-" +
                        std::to_string(std::time(nullptr)) + "-" + std::to_string(serial++)));
        int file = -1;
        {
            const EndingSignalsHeld making;
            file = make(folder, made->name());
            if (file >= 0)
                made->guard_.arm();
        }
        if (file < 0 && errno == EEXIST)
            continue;
        if (file < 0)
            return nullptr;
        made->hold_ = FileDescriptor(::fcntl(file, F_DUPFD_CLOEXEC, 0));
        if (made->hold_.get() >= 0 && holdForRun(made->hold_.get())) {
            if (made->namesHeldFile())
                return made;
            // Taken for a leftover by another run before it was held: that run removes it.
            if (errno == ENOENT)
                continue;
        }
        const int error = errno;
        made->remove();
        errno = error;
        return nullptr;
    }
}

bool TemporaryName::namesHeldFile() const {
    struct stat named, held;
    if (::fstatat(folder(), name(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        ::fstat(hold_.get(), &held) != 0)
        return false;
    if (isSameFile(named, held))
        return true;
    errno = ENOENT;
    return false;
}

TemporaryName::Leftover TemporaryName::removeIfLeftOver(int folder, const char* name) {
    const std::optional<std::time_t> made = timeOf(name);
    if (!made)
        return Leftover::None;
    const FileDescriptor file(
        ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info, named;
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return Leftover::None;
    const std::time_t written = info.st_mtim.tv_sec;
    if (written < *made - timeSlack || written > *made + timeSlack || !takeOverHold(file.get()))
        return Leftover::None;
    // Held, the file can no longer be taken; its name could have gone to another since.
    if (::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !isSameFile(named, info))
        return Leftover::None;
    return ::unlinkat(folder, name, 0) == 0 ? Leftover::Removed : Leftover::NotRemoved;
}

void TemporaryName::remove() const {
    ::unlinkat(folder(), name(), 0);
}
