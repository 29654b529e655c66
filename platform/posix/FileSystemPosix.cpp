#include "platform/FileErrors.h"
#include "platform/FileSystem.h"
#include "platform/posix/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/ioctl.h>
#include <sys/stat.h>
#ifdef __linux__
#include <linux/fs.h>
#endif

HeldText readWholeFile(const std::string& path) {
    // Opened without waiting, so that a FIFO with no writer cannot hang the open, and read
    // only when it is a regular file: a FIFO or a device such as /dev/zero may never end.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info;
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        throw EFOpenError(path);
    // Read straight into memory that nothing clears first, one byte more than the size so
    // that the end shows without a second read when the file has not grown meanwhile.
    std::size_t capacity = static_cast<std::size_t>(info.st_size) + 1;
    std::shared_ptr<char[]> bytes = std::make_shared_for_overwrite<char[]>(capacity);
    std::size_t size = 0;
    for (;;) {
        if (size == capacity) {
            capacity *= 2;
            std::shared_ptr<char[]> larger = std::make_shared_for_overwrite<char[]>(capacity);
            std::memcpy(larger.get(), bytes.get(), size);
            bytes = std::move(larger);
        }
        const ssize_t got = ::read(file.get(), bytes.get() + size, capacity - size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw EReadError();
        if (got == 0) {
            const std::string_view text(bytes.get(), size);
            return HeldText(std::move(bytes), text);
        }
        size += static_cast<std::size_t>(got);
    }
}

std::string currentFolder() {
    std::string folder(PATH_MAX, '\0');
    while (!::getcwd(folder.data(), folder.size())) {
        if (errno != ERANGE)
            return {};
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

int makeFolder(const std::string& path) {
    return ::mkdir(path.c_str(), 0777) == 0 ? 0 : errno;
}

std::string volumeLabel([[maybe_unused]] const std::string& folder) {
#ifdef FS_IOC_GETFSLABEL
    // Linux asks the file system itself (ext4, Btrfs, XFS...), which needs no right to read
    // its device; FAT and the FUSE file systems do not answer.
    const FileDescriptor opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    char label[FSLABEL_MAX + 1] = {};
    if (opened.get() >= 0 && ::ioctl(opened.get(), FS_IOC_GETFSLABEL, label) == 0)
        return std::string(label, ::strnlen(label, FSLABEL_MAX));
#endif
    return {};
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

bool isAbsolutePath(std::string_view path) {
    return path.starts_with('/');
}

std::string absolutePath(const std::string& path, const std::string& currentFolder) {
    const std::string full = isAbsolutePath(path) ? path : currentFolder + "/" + path;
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

std::optional<FileFacts> fileFacts(const std::string& path, int* osError) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) {
        if (osError)
            *osError = errno;
        return std::nullopt;
    }
    return factsFrom(info);
}
