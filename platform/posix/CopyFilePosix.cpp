// Copying a file without ever replacing one.
#include "platform/FileSystem.h"
#include "platform/posix/FileDescriptor.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>

namespace {

// How far one way of copying got: to the end of the source, nowhere because the kernel or
// the file systems do not offer it, or to an error.
enum class CopyStep { Done, Unsupported, Failed };

bool isUnsupported(int error) {
    return error == ENOSYS || error == EXDEV || error == EOPNOTSUPP || error == EINVAL;
}

// Calls `copy` until the end of the source, adding what it copied to `copied`. Every way
// goes on from the files' offsets, so the next one can take over wherever this one gave
// up. Nothing at the first call hands on too: some kernels give 0 instead of an error for
// files of unknown size.
template <typename Copy> CopyStep copyUntilEnd(Copy copy, off_t& copied) {
    for (bool first = true;; first = false) {
        const ssize_t got = copy();
        if (got > 0)
            copied += got;
        else if (got == 0)
            return first ? CopyStep::Unsupported : CopyStep::Done;
        else if (errno != EINTR)
            return isUnsupported(errno) ? CopyStep::Unsupported : CopyStep::Failed;
    }
}

CopyStep readAndWrite(int source, int target, off_t& copied) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(source, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return CopyStep::Failed;
        if (got == 0)
            return CopyStep::Done;
        if (!writeAll(target, std::string_view(buffer, static_cast<std::size_t>(got))))
            return CopyStep::Failed;
        copied += got;
    }
}

// The bytes stay in the kernel, and a file system that can share or copy them on its own
// (a reflink, a server-side copy) does.
bool copyBytes(int source, int target, off_t& copied) {
    constexpr std::size_t most = std::size_t{1} << 30;
    CopyStep step = copyUntilEnd(
        [&] { return ::copy_file_range(source, nullptr, target, nullptr, most, 0); }, copied);
    if (step == CopyStep::Unsupported)
        step = copyUntilEnd([&] { return ::sendfile(target, source, nullptr, most); }, copied);
    if (step == CopyStep::Unsupported)
        step = readAndWrite(source, target, copied);
    return step == CopyStep::Done;
}

} // namespace

CopyResult copyFile(const std::string& source, const std::string& target) {
    // A name that is taken costs one call, not three: a second run into the same folder
    // skips nearly everything. O_EXCL below still guards against one taken meanwhile.
    struct stat info;
    if (::lstat(target.c_str(), &info) == 0)
        return CopyResult::TargetExists;
    // Not blocking, so that a FIFO is turned down below instead of waited on.
    FileDescriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (in.get() < 0 || ::fstat(in.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return CopyResult::Failed;

    // O_EXCL fails on anything already there, a link included, even one made a moment ago.
    const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0)
        return errno == EEXIST ? CopyResult::TargetExists : CopyResult::Failed;
    off_t copied = 0;
    // Less than the size means the source shrank or a write came up short.
    const bool complete = copyBytes(in.get(), out, copied) && copied >= info.st_size;
    if (complete) {
        // Only where the file system can hold them: a FAT stick turns some modes down and
        // still holds the bytes. The copy belongs to whoever made it, so no set-ID bits.
        ::fchmod(out, info.st_mode & 0777);
        const timespec times[2] = {{0, UTIME_OMIT}, info.st_mtim};
        ::futimens(out, times);
    }
    if (::close(out) != 0 || !complete) {
        ::unlink(target.c_str());
        return CopyResult::Failed;
    }
    return CopyResult::Copied;
}
