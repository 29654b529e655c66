// Copying a file without ever replacing one, and without a partial file under its name.
#include "platform/posix/CopyFilePosix.h"

#include "platform/CopyFile.h"
#include "platform/posix/FileDescriptor.h"
#include "platform/posix/NameClaim.h"
#include "platform/posix/TemporaryName.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <utility>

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

    ByteCopy(int source, int target, std::stop_token stop, const CopyPace& pace)
        : source_(source)
        , target_(target)
        , stop_(std::move(stop))
        , pace_(pace) {}

    // Copies the source's `info.st_size` bytes; a file whose size the system does not tell
    // (in /proc) says 0, and is read to its end. A sparse source gets only its data copied, so
    // its holes stay holes, as cp keeps them.
    Status copy(const struct stat& info) {
        off_t end = info.st_size;
        const Status status = end > 0 ? copyBytes(info) : copyRest(end);
        return status == Status::Done ? finish(end) : status;
    }

    // Why the copy failed.
    const CopyFailure& failure() const { return failure_; }

private:
    enum class Way { CopyFileRange, Sendfile, ReadWrite };

    Status copyBytes(const struct stat& info) {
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

    // Copies from `end` until the source reads no more, moving `end` along.
    Status copyRest(off_t& end) {
        way_ = Way::ReadWrite;
        for (;;) {
            if (stop_.stop_requested())
                return Status::Stopped;
            const ssize_t got = copyPiece(end, piece);
            if (got == 0)
                return Status::Done;
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                return fail(errno);
            }
            end += got;
            if (const Status status = advance(end); status != Status::Done)
                return status;
        }
    }

    // The copy has reached `to`: a piece more is told, and pushed to the device.
    Status advance(off_t to) {
        if (to - told_ < piece)
            return Status::Done;
        told_ = to;
        if (pace_.progressed)
            pace_.progressed(static_cast<std::uint64_t>(to));
        if (!pace_.pushToDevice)
            return Status::Done;
        // This piece starts on its way while the one before is waited for: the device is
        // never idle, and never more than two pieces behind.
        if (!push(pushed_, to - pushed_, SYNC_FILE_RANGE_WRITE) ||
            !push(waited_, pushed_ - waited_,
                  SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER))
            return fail(errno);
        waited_ = pushed_;
        pushed_ = to;
        return Status::Done;
    }

    // The whole copy told, and on the device when it is pushed there.
    Status finish(off_t size) {
        constexpr unsigned all =
            SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
        if (pace_.pushToDevice && !(syncByRange_ && ::sync_file_range(target_, 0, 0, all) == 0) &&
            ::fdatasync(target_) != 0)
            return fail(errno);
        // A file of more than one piece is told to its end; a smaller one is told whole by
        // whoever made the copy.
        if (pace_.progressed && told_ > 0 && told_ < size)
            pace_.progressed(static_cast<std::uint64_t>(size));
        return Status::Done;
    }

    // Writes [from, from + length) out as `flags` say. Where the file system offers no such
    // call (FUSE), the file is synced whole, once for each piece.
    bool push(off_t from, off_t length, unsigned flags) {
        if (length <= 0)
            return true;
        if (syncByRange_) {
            if (::sync_file_range(target_, from, length, flags) == 0)
                return true;
            if (errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP && errno != ESPIPE)
                return false;
            syncByRange_ = false;
        }
        return (flags & SYNC_FILE_RANGE_WAIT_AFTER) != 0 || ::fdatasync(target_) == 0;
    }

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
                if (const Status status = advance(from); status != Status::Done)
                    return status;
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
            if (const Status status = advance(from + static_cast<off_t>(length));
                status != Status::Done)
                return status;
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
    const CopyPace& pace_;
    Way way_ = Way::CopyFileRange;
    CopyFailure failure_;
    off_t told_ = 0;   // how far the progress was told
    off_t pushed_ = 0; // how far the copy was started on its way to the device
    off_t waited_ = 0; // how far it is known to be there
    bool syncByRange_ = true;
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

// One copy into the folder open as `folder`: every call names the folder by its
// descriptor, never by its path.
class FolderCopy {
public:
    FolderCopy(int folder, const char* name, int source, const struct stat& info,
               std::stop_token stop, const CopyPace& pace)
        : folder_(folder)
        , name_(name)
        , source_(source)
        , info_(info)
        , stop_(std::move(stop))
        , pace_(pace) {}

    CopyResult run() {
        FileDescriptor unnamed(::openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
        if (unnamed.get() >= 0)
            return copyUnnamed(unnamed);
        if (!tmpfileUnsupported(errno))
            return failed(Step::CreateCopy, errno);
        return copyThroughTemporaryName();
    }

private:
    // An unnamed file in the folder, which gets its name by a link at the end; the link
    // fails when the name is taken, even by a file made a moment ago. Nothing is left
    // behind whatever ends the copy, a kill included: an unnamed file goes with its last
    // descriptor.
    CopyResult copyUnnamed(FileDescriptor& copy) {
        ByteCopy bytes(source_, copy.get(), stop_, pace_);
        if (const ByteCopy::Status status = bytes.copy(info_); status != ByteCopy::Status::Done)
            return resultOf(status, bytes);
        keepModeAndTime(copy.get(), info_);
        char unnamed[32];
        std::snprintf(unnamed, sizeof unnamed, "/proc/self/fd/%d", copy.get());
        if (::linkat(AT_FDCWD, unnamed, folder_, name_, AT_SYMLINK_FOLLOW) != 0)
            return errno == EEXIST ? outcome(CopyOutcome::AlreadyThere)
                                   : failed(Step::PutInPlace, errno);
        if (::close(copy.release()) != 0) {
            const int error = errno;
            ::unlinkat(folder_, name_, 0);
            return failed(Step::CopyBytes, error);
        }
        return outcome(CopyOutcome::Copied);
    }

    // A file system without unnamed files: a hidden temporary name in the folder, removed
    // on any failure and by an ending signal.
    CopyResult copyThroughTemporaryName() {
        FileDescriptor copy(-1);
        const auto temporary = TemporaryName::make(folder_, [&](int folder, const char* name) {
            copy = FileDescriptor(
                ::openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
            return copy.get();
        });
        if (!temporary)
            return failed(Step::CreateCopy, errno);

        ByteCopy bytes(source_, copy.get(), stop_, pace_);
        const ByteCopy::Status status = bytes.copy(info_);
        if (status == ByteCopy::Status::Done)
            ::fchmod(copy.get(), info_.st_mode & 0777);
        // Closing can still fail on a file system that writes late (through FUSE).
        const bool closed = ::close(copy.release()) == 0;
        const int closeError = errno;
        if (status != ByteCopy::Status::Done || !closed) {
            temporary->remove();
            return status != ByteCopy::Status::Done ? resultOf(status, bytes)
                                                    : failed(Step::CopyBytes, closeError);
        }
        const CopyResult placed = putInPlace(*temporary);
        // Only now: FAT through FUSE gives a file the time of its last write when it is
        // closed, and of the rename when it is renamed. Until the temporary name is given up
        // the copy is still held, so that another run takes it for one under way.
        if (placed.outcome == CopyOutcome::Copied)
            ::utimensat(folder_, name_, timesOf(info_).data(), 0);
        return placed;
    }

    // Gives the temporary file its final name, unless that is taken. Without a rename that
    // refuses to replace (FUSE before its version 3), a hard link does the same; where
    // links are not had either (FAT through FUSE), the name is claimed first (NameClaim).
    // A name taken by the claim that a killed run left is claimed over it, on any file system.
    CopyResult putInPlace(const TemporaryName& temporary) {
        const char* from = temporary.name();
        if (::renameat2(folder_, from, folder_, name_, RENAME_NOREPLACE) == 0)
            return outcome(CopyOutcome::Copied);
        int error = errno;
        bool claimable = error == EEXIST;
        if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP) {
            if (::linkat(folder_, from, folder_, name_, 0) == 0) {
                temporary.remove();
                return outcome(CopyOutcome::Copied);
            }
            error = errno;
            claimable = error == EEXIST || error == EPERM || error == EOPNOTSUPP ||
                        error == ENOSYS || error == EMLINK;
        }
        if (claimable)
            error = renameOntoClaim(from);
        if (error == 0)
            return outcome(CopyOutcome::Copied);
        temporary.remove();
        return error == EEXIST ? outcome(CopyOutcome::AlreadyThere)
                               : failed(Step::PutInPlace, error);
    }

    // 0, or the error that kept the name from being claimed or the copy from taking it:
    // EEXIST when another file has it, or another run's copy.
    int renameOntoClaim(const char* from) {
        const std::unique_ptr<NameClaim> claim = NameClaim::take(folder_, name_);
        if (!claim)
            return errno;
        // A program that knows nothing of claims takes one for a file like any other, and
        // may have written to it: the last look before the rename leaves it theirs.
        if (const int error = claim->check()) {
            if (error != EEXIST)
                claim->withdraw();
            return error;
        }
        if (::renameat(folder_, from, folder_, name_) == 0)
            return 0;
        const int error = errno;
        claim->withdraw();
        return error;
    }

    int folder_;
    const char* name_;
    int source_;
    const struct stat& info_;
    std::stop_token stop_;
    const CopyPace& pace_;
};

// Whether a write that failed as too large ran into the process's file size limit (ulimit
// -f) rather than the file system's largest file.
bool isPastFileSizeLimit(const struct stat& source) {
    struct rlimit limit;
    return ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
           static_cast<rlim_t>(source.st_size) > limit.rlim_cur;
}

} // namespace

CopyFailure sourceFailure(int osError) {
    return {causeOf(Step::OpenSource, osError), osError};
}

CopyFailure writeOutFailure(int error) {
    return {causeOf(Step::CopyBytes, error), error};
}

CopyFailure folderFailure(int error) {
    return {causeOf(Step::CreateCopy, error), error};
}

CopyResult copyIntoOpenFolder(int folder, const char* name, const std::string& source,
                              std::stop_token stop, const CopyPace& pace) {
    // A name that is taken costs one call: a second run into the same folder skips nearly
    // everything. The link or rename at the end still refuses one taken meanwhile. A claim
    // that a killed run left under the name is no file: the copy takes the name over.
    struct stat info;
    if (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        !(NameClaim::isClaim(info) && unfinishedCopyIn(folder, name) == UnfinishedCopy::Abandoned))
        return outcome(CopyOutcome::AlreadyThere);
    // Not blocking, so that a FIFO is turned down below instead of waited on.
    const FileDescriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (in.get() < 0 || ::fstat(in.get(), &info) != 0)
        return failed(Step::OpenSource, errno);
    if (!S_ISREG(info.st_mode))
        return {CopyOutcome::Failed, {CopyCause::NotAFile, 0}};
    CopyResult result = FolderCopy(folder, name, in.get(), info, std::move(stop), pace).run();
    if (result.failure.osError == EFBIG && isPastFileSizeLimit(info))
        result.failure.cause = CopyCause::FileSizeLimit;
    return result;
}
