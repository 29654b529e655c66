// The kernel's mount table, which tells the mounts without asking any of them.
#include "platform/MountTable.h"

#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

constexpr char mountInfo[] = "/proc/self/mountinfo";

} // namespace

std::vector<Mount> mountedFileSystems() {
    // A stream, not an iterator, takes a read that fails: it ends the table there rather than
    // the program.
    std::ifstream table(mountInfo);
    std::ostringstream text;
    text << table.rdbuf();
    return parseMountInfo(std::move(text).str());
}

MountTableWatch::MountTableWatch()
    : handle_(::open(mountInfo, O_RDONLY | O_CLOEXEC)) {}

MountTableWatch::~MountTableWatch() {
    if (handle_ >= 0)
        ::close(handle_);
}
