// The program's file, as the kernel links it.
#include "platform/FileSystem.h"
#include "platform/PathSyntax.h"
#include "platform/ProgramFolder.h"

#include <climits>
#include <unistd.h>

std::string programFolder() {
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    // Without /proc (a chroot) the current folder is the best guess left.
    if (length <= 0 || length == static_cast<ssize_t>(sizeof path))
        return systemPathSyntax().withTrailingDelimiter(currentFolder());
    return std::string(
        systemPathSyntax().pathPart(std::string_view(path, static_cast<std::size_t>(length))));
}
