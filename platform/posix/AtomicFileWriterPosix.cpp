// Saving a file: a temporary file beside it, then a rename over it.
#include "platform/FileErrors.h"
#include "platform/FileSystem.h"
#include "platform/posix/FileDescriptor.h"

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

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
