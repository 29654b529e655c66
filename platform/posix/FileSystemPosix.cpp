#include "platform/FileErrors.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd)
        : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The file a link names, so that saving over a link keeps the link.
std::string resolveLink(const std::string& path) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

} // namespace

std::string readWholeFile(const std::string& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info;
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || S_ISDIR(info.st_mode))
        throw EFOpenError(path);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw EReadError();
        if (got == 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

AtomicFileWriter::AtomicFileWriter(const std::string& path)
    : path_(path)
    , target_(resolveLink(path)) {
    const std::size_t slash = target_.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    temporary_ = folder + "." + name + ".XXXXXX";
    fd_ = ::mkostemp(temporary_.data(), O_CLOEXEC);
    if (fd_ < 0)
        throw EFCreateError(path);

    struct stat existing;
    const bool replacing = ::stat(target_.c_str(), &existing) == 0;
    ::fchmod(fd_, replacing ? existing.st_mode & 07777 : newFileMode());
    if (replacing && ::fchown(fd_, existing.st_uid, existing.st_gid) != 0) {
        // Another owner cannot be given away by an ordinary user; the file stays ours.
    }
}

AtomicFileWriter::~AtomicFileWriter() {
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(temporary_.c_str());
    }
}

void AtomicFileWriter::write(std::string_view bytes) {
    if (!writeAll(fd_, bytes))
        throw EWriteError();
}

void AtomicFileWriter::commit() {
    const bool synced = ::fdatasync(fd_) == 0;
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 || !synced) {
        ::unlink(temporary_.c_str());
        throw EWriteError();
    }
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        ::unlink(temporary_.c_str());
        throw EFCreateError(path_);
    }
}

void writeFileAtomically(const std::string& path, std::string_view bytes) {
    AtomicFileWriter file(path);
    file.write(bytes);
    file.commit();
}

std::string currentFolder() {
    std::string folder(PATH_MAX, '\0');
    while (!::getcwd(folder.data(), folder.size())) {
        if (errno != ERANGE)
            return "/";
        folder.resize(folder.size() * 2);
    }
    folder.resize(std::char_traits<char>::length(folder.c_str()));
    return folder;
}

bool setCurrentFolder(const std::string& path) {
    return ::chdir(path.c_str()) == 0;
}

bool isFolder(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isFile(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool pathExists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

ItemKind itemKind(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return ItemKind::Missing;
    if (S_ISDIR(info.st_mode))
        return ItemKind::Folder;
    if (S_ISREG(info.st_mode) && (info.st_mode & S_IXUSR))
        return ItemKind::Program;
    return ItemKind::File;
}

std::string absolutePath(const std::string& path, const std::string& currentFolder) {
    const std::string full = path.starts_with('/') ? path : currentFolder + "/" + path;
    std::string result;
    std::size_t pos = 0;
    while (pos < full.size()) {
        const std::size_t end = std::min(full.find('/', pos), full.size());
        const std::string_view element = std::string_view(full).substr(pos, end - pos);
        if (!element.empty() && element != ".") {
            result += '/';
            result += element;
        }
        pos = end + 1;
    }
    return result.empty() ? "/" : result;
}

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

std::optional<FolderListing> listFolder(const std::string& path) {
    DIR* folder = ::opendir(path.c_str());
    if (!folder)
        return std::nullopt;
    FolderListing listing;
    struct stat info;
    const int fd = ::dirfd(folder);
    if (::fstat(fd, &info) == 0)
        listing.id = {static_cast<std::uint64_t>(info.st_dev),
                      static_cast<std::uint64_t>(info.st_ino)};
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        bool folderEntry = entry->d_type == DT_DIR;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
            folderEntry = ::fstatat(fd, entry->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
        listing.entries.push_back({std::string(name), folderEntry});
    }
    ::closedir(folder);
    std::sort(
        listing.entries.begin(), listing.entries.end(),
        [](const FolderEntry& a, const FolderEntry& b) { return folderOrderLess(a.name, b.name); });
    return listing;
}
