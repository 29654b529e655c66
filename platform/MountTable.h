#pragma once

#include <string>
#include <string_view>
#include <vector>

// A file system mounted on the system, as the kernel's mount table tells it. The table is
// read without touching the file systems themselves, which may not answer (a stale network
// share, a FUSE server that stopped): nothing that asks a mount of its size or label may run
// on the window's thread.
struct Mount {
    // The device, as a file's st_dev names it.
    unsigned major = 0;
    unsigned minor = 0;
    std::string folder; // where it is mounted
    std::string type;   // "vfat", "fuse.fusefat", "ext4"
    std::string source; // the device or the server: "/dev/sdb1", "host:/share"
    bool operator==(const Mount&) const = default;
};

// The mounts of a mount table in the form of /proc/self/mountinfo, in its order: a later
// mount on a folder hides the earlier ones. A line that cannot be taken apart is passed over.
std::vector<Mount> parseMountInfo(std::string_view table);

// The mounts of the system now, in the kernel's order; none where the system keeps no such
// table.
std::vector<Mount> mountedFileSystems();

// The system's mount table held open to be watched: the handle is marked with an exceptional
// condition (poll's POLLPRI, a QSocketNotifier's Exception) each time a file system is
// mounted or unmounted.
class MountTableWatch {
public:
    MountTableWatch();
    ~MountTableWatch();
    MountTableWatch(const MountTableWatch&) = delete;
    MountTableWatch& operator=(const MountTableWatch&) = delete;

    // The handle to watch; -1 where the system keeps no such table, or it cannot be opened.
    int handle() const { return handle_; }

private:
    int handle_ = -1;
};
