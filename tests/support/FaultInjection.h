#pragma once

#include <cerrno>
#include <string>
#include <vector>

// Runs a program with its file-system calls on some paths counted and one of them made to
// fail, through a preloaded library (faults/FaultShim.cpp). A call counts when it names a
// path below one of `watched`, or works on a descriptor opened so: open, openat, creat,
// mkostemp, read, write, pwrite, close, fsync, fdatasync, ftruncate, fchmod, fchown,
// futimens, fstat, lseek, fallocate, copy_file_range, sendfile, stat, lstat, fstatat,
// statx, readlink, unlink, unlinkat, rename, renameat, renameat2, link, linkat, chmod,
// utimensat.
// A failing call does nothing but fail, except close, which still releases the descriptor.
struct FaultRun {
    int exitStatus = -1; // -1 when a signal ended the program
    std::string standardError;
    // The counted calls in order, by name: a run without a failure gives the calls that
    // can be made to fail, call n being calls[n - 1].
    std::vector<std::string> calls;
};

// `command` is the program and its arguments. `failing` is the number of the counted call
// that fails with `error` (1 is the first); 0 lets every call through. Without
// `unnamedFiles` the watched paths are on a file system without them, as FAT is: an open
// with O_TMPFILE fails with EOPNOTSUPP, uncounted.
FaultRun runWithFault(const std::vector<std::string>& command,
                      const std::vector<std::string>& watched, int failing = 0, int error = EIO,
                      bool unnamedFiles = true);
