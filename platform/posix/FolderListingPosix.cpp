// Folder listings through readdir, in the order every platform gives them.
#include "platform/FolderListing.h"

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

std::optional<FolderListing> listFolder(const std::string& path, int* osError,
                                        const FolderOrder& order) {
    // Reads errno when called, so no other call may come between the failure and this.
    const auto failed = [osError] {
        if (osError)
            *osError = errno;
        return std::nullopt;
    };
    DIR* folder = ::opendir(path.c_str());
    if (!folder)
        return failed();
    FolderListing listing;
    struct stat info;
    // Asking the descriptor identifies the folder being read, even if the path is renamed
    // meanwhile.
    const int fd = ::dirfd(folder);
    if (::fstat(fd, &info) == 0)
        listing.id = {static_cast<std::uint64_t>(info.st_dev),
                      static_cast<std::uint64_t>(info.st_ino)};
    for (;;) {
        // readdir returns null both at the end and on an error, and a dangling link's fstatat
        // below leaves errno set.
        errno = 0;
        const dirent* entry = ::readdir(folder);
        if (!entry)
            break;
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        bool folderEntry = entry->d_type == DT_DIR;
        bool dangling = false;
        // Flags 0 follow a link to its target, so a link to a folder counts as a folder; an entry
        // of unknown type whose stat fails counts as dangling.
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            dangling = ::fstatat(fd, entry->d_name, &info, 0) != 0;
            folderEntry = !dangling && S_ISDIR(info.st_mode);
        }
        listing.add(name, folderEntry, dangling);
    }
    // A listing cut short by an error would put only some of the entries in order.
    if (errno != 0) {
        // closedir may change errno, which failed() reads.
        const int error = errno;
        ::closedir(folder);
        errno = error;
        return failed();
    }
    ::closedir(folder);
    listing.sort(order, systemCodePage());
    return listing;
}
