// The folder copied into, held by its descriptor.
#include "platform/TargetFolder.h"
#include "platform/posix/FolderCopy.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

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
                              std::stop_token stop) const {
    return copyIntoOpenFolder(static_cast<int>(handle_), std::string(name).c_str(), source,
                              std::move(stop));
}
