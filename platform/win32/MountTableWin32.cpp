// Not here: Windows keeps no mount table of this kind. Its drives are told by letter, and
// the Windows build has no folder picker that lists volumes.
#include "platform/MountTable.h"

std::vector<Mount> mountedFileSystems() {
    return {};
}

MountTableWatch::MountTableWatch() = default;

MountTableWatch::~MountTableWatch() = default;
