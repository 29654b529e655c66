// The kernel's mount table, which tells the mounts without asking any of them.
#include "platform/MountTable.h"

#include <fstream>
#include <iterator>

std::vector<Mount> mountedFileSystems() {
    std::ifstream table("/proc/self/mountinfo");
    return parseMountInfo(
        std::string(std::istreambuf_iterator<char>(table), std::istreambuf_iterator<char>()));
}
