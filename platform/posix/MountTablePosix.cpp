// The kernel's mount table, which tells the mounts without asking any of them.
#include "platform/MountTable.h"

#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

constexpr char mountInfo[] = "/proc/self/mountinfo";

} // namespace

std::vector<Mount> mountedFileSystems() {
    std::ifstream table(mountInfo);
    return parseMountInfo(
        std::string(std::istreambuf_iterator<char>(table), std::istreambuf_iterator<char>()));
}

MountTableWatch::MountTableWatch()
    : handle_(::open(mountInfo, O_RDONLY | O_CLOEXEC)) {}

MountTableWatch::~MountTableWatch() {
    if (handle_ >= 0)
        ::close(handle_);
}
