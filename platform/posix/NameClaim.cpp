#include "platform/posix/NameClaim.h"

#include "platform/posix/RunLock.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>

namespace {

// 1980-01-09 12:34:56 UTC: a time on every file system, that of no file that a user has.
constexpr timespec claimTime = {316269296, 0};
constexpr timespec claimTimes[2] = {claimTime, claimTime};

// FAT keeps local times: a stick read in another time zone shows them shifted by whole
// quarter hours, 14 hours at most.
bool isClaimTime(const timespec& time) {
    const long shift = static_cast<long>(time.tv_sec - claimTime.tv_sec);
    return time.tv_nsec == 0 && shift % (15 * 60) == 0 && std::labs(shift) <= 14 * 60 * 60;
}

bool isSameFile(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// A claim is made in steps (the create, the hold, the time), and one half made would pass
// for a user's empty file. Runs making claims in a folder lock it shared through those
// steps, and a look at a name in it locks it alone: a look never meets a claim half made.
// A folder that may not be read is not locked, and looks at it take their chance.
class ClaimSteps {
public:
    ClaimSteps(int folder, int lock)
        : folder_(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (folder_.get() >= 0)
            while (::flock(folder_.get(), lock) != 0 && errno == EINTR) {
            }
    }

private:
    FileDescriptor folder_;
};

} // namespace

NameClaim::NameClaim(int folder, const char* name)
    : folder_(folder)
    , guard_(folder, name, RemoveOnSignal::Unarmed{}) {}

std::unique_ptr<NameClaim> NameClaim::take(int folder, const char* name) {
    std::unique_ptr<NameClaim> claim(new NameClaim(folder, name));
    const ClaimSteps making(folder, LOCK_SH);
    {
        const EndingSignalsHeld creating;
        claim->file_ =
            FileDescriptor(::openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (claim->file_.get() >= 0)
            claim->guard_.arm();
    }
    if (claim->file_.get() < 0)
        return errno == EEXIST ? takeOver(std::move(claim)) : nullptr;
    if (holdForRun(claim->file_.get()) && ::futimens(claim->file_.get(), claimTimes) == 0)
        return claim;
    const int error = errno;
    ::unlinkat(folder, name, 0);
    errno = error;
    return nullptr;
}

std::unique_ptr<NameClaim> NameClaim::takeOver(std::unique_ptr<NameClaim> claim) {
    claim->file_ = FileDescriptor(
        ::openat(claim->folder_, claim->name(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info;
    // The name may have gone to another file before the hold was taken.
    if (claim->file_.get() >= 0 && ::fstat(claim->file_.get(), &info) == 0 && isClaim(info) &&
        takeOverHold(claim->file_.get()) && claim->check() == 0) {
        claim->guard_.arm();
        return claim;
    }
    errno = EEXIST;
    return nullptr;
}

bool NameClaim::isClaim(const struct stat& info) {
    return S_ISREG(info.st_mode) && info.st_size == 0 && isClaimTime(info.st_mtim);
}

int NameClaim::check() const {
    struct stat named, held;
    if (::fstatat(folder_, name(), &named, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? EEXIST : errno;
    if (::fstat(file_.get(), &held) != 0)
        return errno;
    return isSameFile(named, held) && isClaim(named) ? 0 : EEXIST;
}

void NameClaim::withdraw() const {
    if (check() == 0)
        ::unlinkat(folder_, name(), 0);
}

UnfinishedCopy unfinishedCopyIn(int folder, const char* name) {
    const ClaimSteps looking(folder, LOCK_EX);
    // fusefat fails to open a name for a moment while a run renames its copy onto its claim
    // there; a run under way may also put its copy in place while this one looks. The look
    // counts once the name has stayed with the file looked at.
    constexpr int looks = 200;
    for (int look = 0; look < looks; ++look) {
        const FileDescriptor file(
            ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat info, named;
        if (file.get() < 0 && errno == ENOENT &&
            ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
            return UnfinishedCopy::None;
        if (isHeldByRun(file.get()))
            return UnfinishedCopy::UnderWay;
        if (::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) != 0)
            return UnfinishedCopy::None;
        if (isSameFile(named, info))
            return NameClaim::isClaim(info) ? UnfinishedCopy::Abandoned : UnfinishedCopy::None;
    }
    return UnfinishedCopy::None;
}
