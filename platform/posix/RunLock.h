#pragma once

#include <cerrno>
#include <sys/file.h>

// A run's hold on a file that it is writing into a target folder: an advisory lock (flock)
// on the file's open description. The kernel knows it across processes and PID namespaces,
// and drops it when the process ends, however it ends: a file that no run holds is one
// whose run is over. FUSE file systems without locks of their own (fusefat) get the
// kernel's local ones, which is what runs on one machine need.

// Holds the file open as `fd`, which this run has just made, waiting the moment that
// another run may take to look at it. False on an error.
inline bool holdForRun(int fd) {
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

// Takes over the hold on the file open as `fd` from a run that has ended; false while a
// run holds it.
inline bool takeOverHold(int fd) {
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

// Whether a run holds the file open as `fd`. Looking takes nothing away from it.
inline bool isHeldByRun(int fd) {
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0)
        return errno == EWOULDBLOCK;
    ::flock(fd, LOCK_UN);
    return false;
}
