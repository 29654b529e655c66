// Saving a file: a new file beside it that a rename puts in its place, or, where that would
// change what the file is, a write through the file itself.
#include "platform/FileErrors.h"
#include "platform/FileSaver.h"
#include "platform/TargetFolder.h"
#include "platform/posix/FileDescriptor.h"
#include "platform/posix/TemporaryName.h"

#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <tuple>
#include <utility>

namespace {

constexpr int linkHops = 40; // the kernel's own limit

// The name that `path`'s links end at: the file to replace or to create, so that the links
// stay links. Nothing when a link cannot be read.
std::optional<std::string> finalName(const std::string& path) {
    std::string name = path;
    std::string target(256, '\0');
    for (int hop = 0; hop < linkHops;) {
        const ssize_t length = ::readlink(name.c_str(), target.data(), target.size());
        if (length < 0)
            return errno == EINVAL || errno == ENOENT ? std::optional(name) : std::nullopt;
        if (static_cast<std::size_t>(length) == target.size()) {
            target.resize(target.size() * 2); // cut short: read it again
            continue;
        }
        const std::string_view link(target.data(), static_cast<std::size_t>(length));
        name = link.starts_with('/') ? std::string(link)
                                     : name.substr(0, name.rfind('/') + 1) + std::string(link);
        ++hop;
    }
    return name; // a loop, which the open refuses
}

// The folder of `path` and the name in it.
std::pair<std::string, std::string> folderAndName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// Gives `fd` the owner, group and permissions of `existing`, changing only what differs:
// file systems without owners and permissions (FAT through FUSE) refuse every change, even
// to what a file has already.
bool takeOwnerAndMode(int fd, const struct stat& existing) {
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return false;
    const mode_t mode = existing.st_mode & 07777;
    // The owner first: a change of owner clears the set-ID bits.
    if (info.st_uid != existing.st_uid || info.st_gid != existing.st_gid)
        return ::fchown(fd, existing.st_uid, existing.st_gid) == 0 && ::fchmod(fd, mode) == 0;
    return (info.st_mode & 07777) == mode || ::fchmod(fd, mode) == 0;
}

} // namespace

// The bytes go to a replacement that a rename puts in the target's place (unnamed until
// then where the file system can), or straight to the target (`inPlace`).
struct FileSaver::State {
    std::string path;
    std::string target; // the name that the links of `path` end at
    FileDescriptor inPlace{-1};
    bool regularFile = true;
    off_t written = 0; // in place: how far the new bytes reach
    // The folder that `target` is in, held open, and its name there.
    FileDescriptor folder{-1};
    std::string name;
    FileDescriptor replacement{-1};
    std::unique_ptr<TemporaryName> temporaryName;

    // Whatever ends the save before the rename takes its temporary name away.
    ~State() { discardReplacement(); }
    bool createReplacement(const struct stat* existing);
    void discardReplacement();
    void openFolder();
    void nameReplacement();
    void writeInPlace(const struct stat& existing);
};

// A replacement for the file `existing` gets its owner and permissions, and is only the
// caller's until then; a new file gets what the mask and the folder give a plain create.
// False, with the replacement discarded, when the folder may not be written or the owner
// cannot be kept: an existing file is then written in place. Throws EFCreateError.
bool FileSaver::State::createReplacement(const struct stat* existing) {
    if (folder.get() < 0)
        openFolder();
    const mode_t mode = existing ? 0600 : 0666;
    replacement =
        FileDescriptor(::openat(folder.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    // FAT and other file systems without unnamed files take a named one.
    if (replacement.get() < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        temporaryName = TemporaryName::make(folder.get(), [&](int in, const char* temporary) {
            replacement = FileDescriptor(
                ::openat(in, temporary, O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode));
            return replacement.get();
        });
    }
    if (replacement.get() >= 0 && (!existing || takeOwnerAndMode(replacement.get(), *existing)))
        return true;
    const bool mayWriteInPlace = existing && (errno == EACCES || errno == EPERM);
    discardReplacement();
    if (!mayWriteInPlace)
        throw EFCreateError(path);
    return false;
}

void FileSaver::State::discardReplacement() {
    replacement = FileDescriptor(-1);
    if (temporaryName) {
        temporaryName->remove();
        temporaryName.reset();
    }
}

// Every name of the save is made in the folder as it was found here.
void FileSaver::State::openFolder() {
    std::string path;
    std::tie(path, name) = folderAndName(target);
    folder = FileDescriptor(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
        throw EFCreateError(this->path);
}

// An unnamed replacement gets a temporary name, guarded, for the rename.
void FileSaver::State::nameReplacement() {
    if (temporaryName)
        return;
    const std::string self = "/proc/self/fd/" + std::to_string(replacement.get());
    temporaryName = TemporaryName::make(folder.get(), [&](int in, const char* temporary) {
        return ::linkat(AT_FDCWD, self.c_str(), in, temporary, AT_SYMLINK_FOLLOW) == 0
                   ? replacement.get()
                   : -1;
    });
    if (!temporaryName)
        throw EFCreateError(path);
}

void FileSaver::State::writeInPlace(const struct stat& existing) {
    regularFile = S_ISREG(existing.st_mode);
    // A regular file is written over from its start and cut to the new length only once
    // every byte is in (commit): a save that fails midway leaves the old bytes that the new
    // ones have not reached, rather than an emptied file. Writes to a FIFO or a device wait
    // for room, as they do when a shell writes to them.
    if (!regularFile && ::fcntl(inPlace.get(), F_SETFL, 0) != 0)
        throw EFCreateError(path);
}

FileSaver::FileSaver(const std::string& path)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.path = path;
    const std::optional<std::string> target = finalName(path);
    if (!target)
        throw EFCreateError(path);
    s.target = *target;

    // Opened as a plain write opens it, so that the same files are refused; without waiting,
    // so that a FIFO with no reader is refused at once instead of hanging the save.
    s.inPlace = FileDescriptor(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (s.inPlace.get() < 0) {
        if (errno != ENOENT)
            throw EFCreateError(path);
        // Nothing there, or a link to nothing: a new file under the name the links end at.
        s.createReplacement(nullptr);
        return;
    }
    struct stat existing;
    if (::fstat(s.inPlace.get(), &existing) != 0)
        throw EFCreateError(path);
    // Only a regular file with no other links is replaced, and only when its final name
    // still stands for it (a link of /proc may name a file that is gone).
    struct stat named {};
    const bool replaceable = S_ISREG(existing.st_mode) && existing.st_nlink == 1;
    if (replaceable && ::stat(s.target.c_str(), &named) != 0 && errno != ENOENT)
        throw EFCreateError(path);
    if (replaceable && named.st_dev == existing.st_dev && named.st_ino == existing.st_ino &&
        s.createReplacement(&existing)) {
        // Opened only to learn that a plain write could open it; a file system that fails
        // even this close is not one to save to.
        if (::close(s.inPlace.release()) != 0)
            throw EFCreateError(path);
        return;
    }
    s.writeInPlace(existing);
}

FileSaver::FileSaver(const TargetFolder& folder, std::string_view name)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.path = folder.path() + (folder.path().ends_with('/') ? "" : "/") + std::string(name);
    s.name = name;
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos)
        throw EFCreateError(s.path);
    s.folder = FileDescriptor(::fcntl(static_cast<int>(folder.handle_), F_DUPFD_CLOEXEC, 0));
    if (s.folder.get() < 0)
        throw EFCreateError(s.path);
    struct stat existing;
    if (::fstatat(s.folder.get(), s.name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            throw EFCreateError(s.path);
        s.createReplacement(nullptr);
        return;
    }
    if (!S_ISREG(existing.st_mode))
        throw ENotReplacedError(s.path);
    // Refused as a plain write would refuse it, and never through a link put there since.
    s.inPlace = FileDescriptor(
        ::openat(s.folder.get(), s.name.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    if (s.inPlace.get() < 0 && errno == ELOOP)
        throw ENotReplacedError(s.path);
    if (s.inPlace.get() < 0 || ::fstat(s.inPlace.get(), &existing) != 0)
        throw EFCreateError(s.path);
    if (!S_ISREG(existing.st_mode))
        throw ENotReplacedError(s.path);
    // Its other names may be outside the folder: they keep the old file.
    const bool shared = existing.st_nlink > 1;
    if (s.createReplacement(shared ? nullptr : &existing)) {
        if (::close(s.inPlace.release()) != 0)
            throw EFCreateError(s.path);
        return;
    }
    s.writeInPlace(existing);
}

FileSaver::~FileSaver() = default;

void FileSaver::write(std::string_view bytes) {
    State& s = *state_;
    if (!writeAll(s.replacement.get() >= 0 ? s.replacement.get() : s.inPlace.get(), bytes))
        throw EWriteError(s.path, errno);
    s.written += static_cast<off_t>(bytes.size());
}

void FileSaver::commit() {
    State& s = *state_;
    if (s.inPlace.get() >= 0) {
        const bool done = !s.regularFile || (::ftruncate(s.inPlace.get(), s.written) == 0 &&
                                             ::fdatasync(s.inPlace.get()) == 0);
        const int error = done ? 0 : errno;
        const bool closed = ::close(s.inPlace.release()) == 0;
        if (!done || !closed)
            throw EWriteError(s.path, done ? errno : error);
        return;
    }
    if (::fdatasync(s.replacement.get()) != 0)
        throw EWriteError(s.path, errno);
    s.nameReplacement();
    if (::close(s.replacement.release()) != 0)
        throw EWriteError(s.path, errno);
    if (::renameat(s.folder.get(), s.temporaryName->name(), s.folder.get(), s.name.c_str()) != 0)
        throw EFCreateError(s.path);
    // The name is the file's own now.
    s.temporaryName.reset();
}
