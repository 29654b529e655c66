// Copying a file without ever replacing one, and without a partial file under its name.
#include "platform/CopyFile.h"
#include "platform/RemoveOnSignal.h"
#include "platform/posix/FileDescriptor.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>

namespace {

// Where a copy stands when a call fails: what an error code means depends on it.
enum class Step { OpenSource, CreateCopy, CopyBytes, PutInPlace };

CopyCause causeOf(Step step, int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return CopyCause::DiskFull;
    case EROFS:
        return CopyCause::ReadOnly;
    case EFBIG:
        return CopyCause::FileTooLarge;
    case ENAMETOOLONG:
        return CopyCause::NameTooLong;
    case ENOENT:
    case ENOTDIR:
        return step == Step::OpenSource ? CopyCause::SourceMissing : CopyCause::FolderMissing;
    case EACCES:
        return step == Step::OpenSource ? CopyCause::SourceNotReadable
                                        : CopyCause::FolderNotWritable;
    case EPERM:
        // Once the copy is made in the folder, only its name is left to refuse (FAT through
        // FUSE says EPERM for ":"); while its bytes are written, EPERM tells nothing sure.
        switch (step) {
        case Step::OpenSource:
            return CopyCause::SourceNotReadable;
        case Step::CreateCopy:
            return CopyCause::FolderNotWritable;
        case Step::CopyBytes:
            return CopyCause::Other;
        case Step::PutInPlace:
            return CopyCause::NameRefused;
        }
        break;
    case EINVAL:
    case EILSEQ:
        if (step == Step::PutInPlace)
            return CopyCause::NameRefused;
        break;
    }
    return CopyCause::Other;
}

CopyResult failed(Step step, int error) {
    return {CopyOutcome::Failed, {causeOf(step, error), error}};
}

CopyResult outcome(CopyOutcome outcome) {
    return {outcome, {}};
}

// How much is copied between two looks at a stop request: a second or less on a slow stick.
constexpr off_t piece = off_t{8} << 20;

// Copies the bytes of a regular file into a new one, at the same offsets, by the fastest
// way that the kernel and the two file systems offer: copy_file_range keeps the bytes in
// the kernel and lets a file system share or copy them on its own (a reflink, a copy on
// the server); sendfile works across file systems on any kernel; read and write anywhere.
class ByteCopy {
public:
    enum class Status { Done, Failed, Stopped };

    ByteCopy(int source, int target, std::stop_token stop)
        : source_(source)
        , target_(target)
        , stop_(std::move(stop)) {}

    // Copies the source's `info.st_size` bytes. A sparse source gets only its data copied,
    // so its holes stay holes, as cp keeps them.
    Status copy(const struct stat& info) {
        if (info.st_blocks * 512 >= info.st_size)
            return copyRange(0, info.st_size);
        off_t end = 0; // of the copy so far
        while (end < info.st_size) {
            const off_t data = ::lseek(source_, end, SEEK_DATA);
            if (data < 0 && errno != ENXIO) // ENXIO: only a hole is left
                return copyRange(end, info.st_size);
            if (data < 0 || data >= info.st_size)
                break;
            const off_t hole = ::lseek(source_, data, SEEK_HOLE);
            const off_t dataEnd = hole < 0 ? info.st_size : std::min(hole, info.st_size);
            if (const Status status = grow(end, data); status != Status::Done)
                return status;
            if (const Status status = copyRange(data, dataEnd); status != Status::Done)
                return status;
            end = dataEnd;
        }
        return grow(end, info.st_size);
    }

    // Why the copy failed.
    const CopyFailure& failure() const { return failure_; }

private:
    enum class Way { CopyFileRange, Sendfile, ReadWrite };

    // Copies the bytes [from, to) of the source to the same place in the copy.
    Status copyRange(off_t from, off_t to) {
        bool first = true; // the present way's first call
        while (from < to) {
            if (stop_.stop_requested())
                return Status::Stopped;
            const ssize_t got =
                copyPiece(from, static_cast<std::size_t>(std::min(piece, to - from)));
            if (got > 0) {
                from += got;
                first = false;
                continue;
            }
            const int error = got < 0 ? errno : 0;
            if (error == EINTR)
                continue;
            // Some kernels and file systems give nothing at the first call, instead of an
            // error, for a way that they do not offer; the next way goes on from `from`.
            const bool unsupported = got == 0 ? first
                                              : error == ENOSYS || error == EXDEV ||
                                                    error == EOPNOTSUPP || error == EINVAL;
            if (unsupported && way_ != Way::ReadWrite) {
                way_ = static_cast<Way>(static_cast<int>(way_) + 1);
                first = true;
            } else if (got == 0) {
                failure_ = {CopyCause::SourceChanged, 0};
                return Status::Failed;
            } else {
                return fail(error);
            }
        }
        return Status::Done;
    }

    ssize_t copyPiece(off_t offset, std::size_t length) {
        switch (way_) {
        case Way::CopyFileRange: {
            off_t in = offset, out = offset;
            return ::copy_file_range(source_, &in, target_, &out, length, 0);
        }
        case Way::Sendfile:
            if (::lseek(target_, offset, SEEK_SET) < 0)
                return -1;
            return ::sendfile(target_, source_, &offset, length);
        case Way::ReadWrite:
            break;
        }
        char buffer[65536];
        const ssize_t got = ::pread(source_, buffer, std::min(length, sizeof buffer), offset);
        if (got <= 0)
            return got;
        return writeAllAt(target_, std::string_view(buffer, static_cast<std::size_t>(got)), offset)
                   ? got
                   : -1;
    }

    // Makes the copy `to` bytes long from `from`, by a hole where the file system can make
    // one; one that cannot grow a file (FAT through FUSE) gets zeros written.
    Status grow(off_t from, off_t to) {
        if (from == to || ::ftruncate(target_, to) == 0)
            return Status::Done;
        if (errno != EPERM && errno != EINVAL && errno != EOPNOTSUPP && errno != ENOSYS)
            return fail(errno);
        static const char zeros[65536] = {};
        for (; from < to; from += static_cast<off_t>(sizeof zeros)) {
            if (stop_.stop_requested())
                return Status::Stopped;
            const auto length = static_cast<std::size_t>(std::min<off_t>(sizeof zeros, to - from));
            if (!writeAllAt(target_, std::string_view(zeros, length), from))
                return fail(errno);
        }
        return Status::Done;
    }

    Status fail(int error) {
        failure_ = {causeOf(Step::CopyBytes, error), error};
        return Status::Failed;
    }

    int source_;
    int target_;
    std::stop_token stop_;
    Way way_ = Way::CopyFileRange;
    CopyFailure failure_;
};

CopyResult resultOf(ByteCopy::Status status, const ByteCopy& bytes) {
    switch (status) {
    case ByteCopy::Status::Done:
        return outcome(CopyOutcome::Copied);
    case ByteCopy::Status::Stopped:
        return outcome(CopyOutcome::Stopped);
    case ByteCopy::Status::Failed:
        break;
    }
    return {CopyOutcome::Failed, bytes.failure()};
}

// The source's times, the access time too as cp -p keeps them: FAT through FUSE drops a
// modification time that comes without an access time.
std::array<timespec, 2> timesOf(const struct stat& info) {
    return {info.st_atim, info.st_mtim};
}

// Only where the file system can hold them: a FAT stick turns modes down and still holds
// the bytes. The copy belongs to whoever made it, so no set-ID bits.
void keepModeAndTime(int fd, const struct stat& info) {
    ::fchmod(fd, info.st_mode & 0777);
    ::futimens(fd, timesOf(info).data());
}

bool tmpfileUnsupported(int error) {
    // EISDIR: a kernel older than O_TMPFILE takes it for O_DIRECTORY.
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOSYS;
}

// An unnamed file in the target's folder, which gets its name by a link at the end; the
// link fails when the name is taken, even by a file made a moment ago. Nothing is left
// behind whatever ends the copy, a kill included: an unnamed file goes with its last
// descriptor.
CopyResult copyUnnamed(int source, const struct stat& info, FileDescriptor& copy,
                       const std::string& target, std::stop_token stop) {
    ByteCopy bytes(source, copy.get(), std::move(stop));
    if (const ByteCopy::Status status = bytes.copy(info); status != ByteCopy::Status::Done)
        return resultOf(status, bytes);
    keepModeAndTime(copy.get(), info);
    char unnamed[32];
    std::snprintf(unnamed, sizeof unnamed, "/proc/self/fd/%d", copy.get());
    if (::linkat(AT_FDCWD, unnamed, AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) != 0)
        return errno == EEXIST ? outcome(CopyOutcome::AlreadyThere)
                               : failed(Step::PutInPlace, errno);
    if (::close(copy.release()) != 0) {
        const int error = errno;
        ::unlink(target.c_str());
        return failed(Step::CopyBytes, error);
    }
    return outcome(CopyOutcome::Copied);
}

// Gives the temporary file its final name, unless that is taken. Without a rename that
// refuses to replace (FUSE before its version 3), a hard link does the same; where links
// are not had either (FAT), the name is looked up just before a plain rename, which only
// another program naming a file the same in that instant could get in between.
CopyResult putInPlace(const std::string& temporary, const std::string& target) {
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return outcome(CopyOutcome::Copied);
    int error = errno;
    if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP) {
        if (::link(temporary.c_str(), target.c_str()) == 0) {
            ::unlink(temporary.c_str());
            return outcome(CopyOutcome::Copied);
        }
        error = errno;
        if (error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK) {
            struct stat taken;
            if (::lstat(target.c_str(), &taken) == 0)
                error = EEXIST;
            else if (errno != ENOENT) // not known to be free
                error = errno;
            else if (::rename(temporary.c_str(), target.c_str()) == 0)
                return outcome(CopyOutcome::Copied);
            else
                error = errno;
        }
    }
    ::unlink(temporary.c_str());
    return error == EEXIST ? outcome(CopyOutcome::AlreadyThere) : failed(Step::PutInPlace, error);
}

// A file system without unnamed files: a short hidden name in the target's folder, removed
// on any failure and by an ending signal. Its name tells whose it is, so that one left by a
// killed run is found as such; a run whose process number is reused skips it.
CopyResult copyThroughTemporaryName(int source, const struct stat& info, const std::string& folder,
                                    const std::string& target, std::stop_token stop) {
    static std::atomic<unsigned> serial;
    const std::string stem =
        (folder == "/" ? "" : folder) + "/.kandrel-" + std::to_string(::getpid()) + "-";
    for (;;) {
        // Guarded before it exists, so that no signal finds it made and unguarded.
        const RemoveOnSignal temporary(stem + std::to_string(serial++));
        FileDescriptor copy(
            ::open(temporary.path().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (copy.get() < 0 && errno == EEXIST)
            continue;
        if (copy.get() < 0)
            return failed(Step::CreateCopy, errno);

        ByteCopy bytes(source, copy.get(), std::move(stop));
        const ByteCopy::Status status = bytes.copy(info);
        if (status == ByteCopy::Status::Done)
            ::fchmod(copy.get(), info.st_mode & 0777);
        // Closing can still fail on a file system that writes late (through FUSE).
        const bool closed = ::close(copy.release()) == 0;
        const int closeError = errno;
        if (status != ByteCopy::Status::Done || !closed) {
            ::unlink(temporary.path().c_str());
            return status != ByteCopy::Status::Done ? resultOf(status, bytes)
                                                    : failed(Step::CopyBytes, closeError);
        }
        const CopyResult placed = putInPlace(temporary.path(), target);
        // Only now: FAT through FUSE gives a file the time of its last write when it is
        // closed, and of the rename when it is renamed.
        if (placed.outcome == CopyOutcome::Copied)
            ::utimensat(AT_FDCWD, target.c_str(), timesOf(info).data(), 0);
        return placed;
    }
}

} // namespace

CopyResult copyFile(const std::string& source, const std::string& target, std::stop_token stop) {
    // A name that is taken costs one call: a second run into the same folder skips nearly
    // everything. The link or rename at the end still refuses one taken meanwhile.
    struct stat info;
    if (::lstat(target.c_str(), &info) == 0)
        return outcome(CopyOutcome::AlreadyThere);
    // Not blocking, so that a FIFO is turned down below instead of waited on.
    const FileDescriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (in.get() < 0 || ::fstat(in.get(), &info) != 0)
        return failed(Step::OpenSource, errno);
    if (!S_ISREG(info.st_mode))
        return {CopyOutcome::Failed, {CopyCause::NotAFile, 0}};

    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : target.substr(0, slash);
    FileDescriptor unnamed(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (unnamed.get() >= 0)
        return copyUnnamed(in.get(), info, unnamed, target, std::move(stop));
    if (!tmpfileUnsupported(errno))
        return failed(Step::CreateCopy, errno);
    return copyThroughTemporaryName(in.get(), info, folder, target, std::move(stop));
}
