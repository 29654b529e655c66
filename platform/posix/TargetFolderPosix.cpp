// The folder copied into, held by its descriptor.
#include "platform/MountTable.h"
#include "platform/TargetFolder.h"
#include "platform/posix/CopyFilePosix.h"
#include "platform/posix/FileDescriptor.h"
#include "platform/posix/NameClaim.h"
#include "platform/posix/TemporaryName.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>

namespace {

// The type of the file system mounted as device `device` ("vfat", "fuse.fusefat",
// "fuseblk"), of its last mount, which hides the ones before it; empty when it is not found.
std::string mountTypeOf(dev_t device) {
    std::string type;
    for (const Mount& mount : mountedFileSystems()) {
        if (mount.major == major(device) && mount.minor == minor(device))
            type = mount.type;
    }
    return type;
}

// The file systems that hold names as Windows does, ignoring case: FAT, exFAT and NTFS,
// through the kernel or FUSE (fuseblk is ntfs-3g or exFAT's FUSE driver), and SMB shares.
constexpr std::array windowsTypes = {"vfat",         "msdos",   "exfat",        "ntfs",
                                     "ntfs3",        "fuseblk", "fuse.fusefat", "fuse.exfat",
                                     "fuse.ntfs-3g", "cifs",    "smb3"};
// FAT itself, whose files end at 4 GiB - 1.
constexpr std::array fatTypes = {"vfat", "msdos", "fuse.fusefat"};
// FAT and exFAT, which are sticks and cards in practice. (exFAT's FUSE driver mounts as
// fuseblk, as ntfs-3g does: there the device tells.)
constexpr std::array fatFamilyTypes = {"vfat", "msdos", "exfat", "fuse.fusefat", "fuse.exfat"};
// The FUSE file systems known to write out to their device when a file or folder is synced
// (exfat-fuse and ntfs-3g, both fuseblk); the kernel passes no syncfs to any of them.
// fusefat answers every sync without writing its image.
constexpr std::array writingOutFuseTypes = {"fuseblk"};

template <typename Types> bool isOneOf(const std::string& type, const Types& types) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

// Whether the block device `device` (or the disk it is a partition of) is removable.
bool isRemovableDevice(dev_t device) {
    const std::string block =
        "/sys/dev/block/" + std::to_string(major(device)) + ":" + std::to_string(minor(device));
    for (const std::string& flag : {block + "/removable", block + "/../removable"}) {
        std::ifstream removable(flag);
        int value = 0;
        if (removable >> value)
            return value == 1;
    }
    return false;
}

// Reads up to `size` bytes at `at`, as many as there are: fewer only at the end.
ssize_t readFully(int fd, char* into, std::size_t size, off_t at) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, into + done, size - done, at + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

} // namespace

std::optional<TargetFolder> TargetFolder::open(const std::string& path, CopyFailure* failure) {
    // Read access where there is some, for a flush of the folder's file system later; a
    // folder that may only be entered and written still takes copies.
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && errno == EACCES)
        fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat info;
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        if (failure)
            *failure = folderFailure(errno);
        if (fd >= 0)
            ::close(fd);
        return std::nullopt;
    }
    return TargetFolder(
        path, fd,
        {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)});
}

TargetFolder::TargetFolder(TargetFolder&& other) noexcept
    : path_(std::move(other.path_))
    , handle_(std::exchange(other.handle_, -1))
    , id_(other.id_) {}

TargetFolder& TargetFolder::operator=(TargetFolder&& other) noexcept {
    if (this != &other) {
        if (handle_ >= 0)
            ::close(static_cast<int>(handle_));
        path_ = std::move(other.path_);
        handle_ = std::exchange(other.handle_, -1);
        id_ = other.id_;
    }
    return *this;
}

TargetFolder::~TargetFolder() {
    if (handle_ >= 0)
        ::close(static_cast<int>(handle_));
}

bool TargetFolder::isStillThere() const {
    struct stat info;
    return ::stat(path_.c_str(), &info) == 0 &&
           FolderId{static_cast<std::uint64_t>(info.st_dev),
                    static_cast<std::uint64_t>(info.st_ino)} == id_;
}

CopyResult TargetFolder::copy(const std::string& source, std::string_view name,
                              std::stop_token stop, const CopyPace& pace) const {
    return copyIntoOpenFolder(static_cast<int>(handle_), std::string(name).c_str(), source,
                              std::move(stop), pace);
}

std::optional<CopyFailure> TargetFolder::flush() const {
    // A folder held without read access cannot be synced by its own descriptor.
    const FileDescriptor readable(
        ::openat(static_cast<int>(handle_), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (::syncfs(readable.get() >= 0 ? readable.get() : static_cast<int>(handle_)) != 0)
        return writeOutFailure(errno);
    // The kernel passes no syncfs on to a FUSE file system; a synced folder is passed on, and
    // the FUSE file systems that write out their device at all do so then.
    if (readable.get() >= 0 && ::fsync(readable.get()) != 0 && errno != EINVAL)
        return writeOutFailure(errno);
    return std::nullopt;
}

std::optional<CopyFailure> TargetFolder::verify(std::string_view name,
                                                const std::string& source) const {
    const FileDescriptor copy(
        ::openat(static_cast<int>(handle_), std::string(name).c_str(), O_RDONLY | O_CLOEXEC));
    const FileDescriptor original(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (copy.get() < 0 || original.get() < 0)
        return writeOutFailure(errno);
    // Written out already, the copy's pages can go: what is read then comes from the device.
    ::posix_fadvise(copy.get(), 0, 0, POSIX_FADV_DONTNEED);
    // Small buffers on the stack, in the processor's cache: two new ones of 1 MiB for each
    // file cost more in page faults than reading back a song does.
    constexpr std::size_t chunk = 64 * 1024;
    char theirs[chunk];
    char ours[chunk];
    for (off_t at = 0;; at += static_cast<off_t>(chunk)) {
        const ssize_t got = readFully(copy.get(), theirs, chunk, at);
        const ssize_t expected = readFully(original.get(), ours, chunk, at);
        if (got < 0 || expected < 0)
            return writeOutFailure(errno);
        if (got != expected || !std::equal(theirs, theirs + got, ours))
            return CopyFailure{CopyCause::CopyDiffers, 0};
        if (static_cast<std::size_t>(got) < chunk)
            return std::nullopt;
    }
}

TargetFileSystem TargetFolder::fileSystem() const {
    const int folder = static_cast<int>(handle_);
    TargetFileSystem system;
    struct statvfs space;
    if (::fstatvfs(folder, &space) == 0) {
        system.allocationUnit = std::max<std::uint64_t>(1, space.f_frsize);
        // fusefat tells no size of a FAT32 stick (no blocks at all): its room is unknown,
        // not none.
        if (space.f_blocks > 0)
            system.freeBytes = std::uint64_t{space.f_bavail} * space.f_frsize;
    }
    struct stat info;
    if (::fstat(folder, &info) != 0)
        return system;
    system.type = mountTypeOf(info.st_dev);
    system.windowsNames = system.ignoresCase = isOneOf(system.type, windowsTypes);
    if (isOneOf(system.type, fatTypes))
        system.largestFile = 0xFFFFFFFF;
    system.asciiNamesOnly = system.type == "fuse.fusefat";
    system.removable = isOneOf(system.type, fatFamilyTypes) || isRemovableDevice(info.st_dev);
    system.flushReachesDevice =
        !system.type.starts_with("fuse") || isOneOf(system.type, writingOutFuseTypes);
    return system;
}

std::optional<std::vector<std::string>> TargetFolder::names() const {
    const int copy = ::openat(static_cast<int>(handle_), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* folder = copy < 0 ? nullptr : ::fdopendir(copy);
    if (!folder) {
        if (copy >= 0)
            ::close(copy);
        return std::nullopt;
    }
    std::vector<std::string> names;
    errno = 0;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    const bool complete = errno == 0;
    ::closedir(folder);
    if (!complete)
        return std::nullopt;
    return names;
}

std::optional<FileFacts> TargetFolder::factsOf(std::string_view name) const {
    struct stat info;
    if (::fstatat(static_cast<int>(handle_), std::string(name).c_str(), &info, 0) != 0)
        return std::nullopt;
    return factsFrom(info);
}

bool TargetFolder::removeCopy(std::string_view name) const {
    return ::unlinkat(static_cast<int>(handle_), std::string(name).c_str(), 0) == 0;
}

bool mayMeanDeviceFull(const CopyFailure& failure) {
    return failure.cause == CopyCause::DiskFull || failure.cause == CopyCause::FileTooLarge ||
           (failure.cause == CopyCause::Other && failure.osError == EPERM);
}

Leftovers TargetFolder::removeLeftovers() const {
    Leftovers leftovers;
    for (const std::string& name : names().value_or(std::vector<std::string>())) {
        switch (TemporaryName::removeIfLeftOver(static_cast<int>(handle_), name.c_str())) {
        case TemporaryName::Leftover::Removed:
            ++leftovers.removed;
            break;
        case TemporaryName::Leftover::NotRemoved:
            ++leftovers.notRemoved;
            break;
        case TemporaryName::Leftover::None:
            break;
        }
    }
    return leftovers;
}

UnfinishedCopy TargetFolder::unfinishedCopyOf(std::string_view name) const {
    return unfinishedCopyIn(static_cast<int>(handle_), std::string(name).c_str());
}
