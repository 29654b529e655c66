#pragma once

#include "support/Process.h"

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

// Runs a program with its file-system calls on some paths counted and one of them made to
// fail, or to end the program, through a preloaded library (faults/FaultShim.cpp). A call
// counts when it names a path below one of `watched`, or works on a descriptor opened so:
// open, openat, creat, mkostemp, read, pread, write, pwrite, close, fsync, fdatasync, syncfs,
// sync_file_range, ftruncate,
// fchmod, fchown, futimens, fstat, lseek, fallocate, copy_file_range, sendfile, stat, lstat,
// fstatat, statx, readlink, unlink, unlinkat, rename, renameat, renameat2, link, linkat,
// chmod, utimensat.
// A failing call does nothing but fail, except close, which still releases the descriptor.
struct FaultRun {
    int exitStatus = -1; // -1 when a signal ended the program
    int signal = 0;      // the signal that ended it
    std::string standardError;
    // The counted calls in order, by name: a run without a fault gives the calls that can
    // be made to fail, call n being calls[n - 1].
    std::vector<std::string> calls;
};

struct Fault {
    // The number of the counted call that fails (1 is the first); 0 lets every call through.
    int call = 0;
    int error = EIO;
    // When not 0, the signal that the program raises at the call, before making it, in place
    // of the failure: SIGKILL ends it there as a power cut would.
    int signal = 0;
    // Without unnamed files the watched paths are on a file system without them, as FAT is:
    // an open with O_TMPFILE fails with EOPNOTSUPP, uncounted.
    bool unnamedFiles = true;
    // Every read of a watched file comes back with its first byte changed, as from a device
    // that lost a bit.
    bool corruptReads = false;

    static Fault failure(int call, int error = EIO) {
        Fault fault;
        fault.call = call;
        fault.error = error;
        return fault;
    }
    static Fault kill(int call) {
        Fault fault;
        fault.call = call;
        fault.signal = SIGKILL;
        return fault;
    }
    static Fault corruptingReads() {
        Fault fault;
        fault.corruptReads = true;
        return fault;
    }
    Fault withUnnamedFiles(bool unnamed) const {
        Fault fault = *this;
        fault.unnamedFiles = unnamed;
        return fault;
    }
};

// `command` is the program and its arguments.
FaultRun runWithFault(const std::vector<std::string>& command,
                      const std::vector<std::string>& watched, const Fault& fault = {});

// Starts `command` with `fault`, its calls not logged, for a test that acts while it runs:
// with SIGSTOP as the fault's signal, the program stops at the call for the test to do
// something there (Process::awaitStop), then goes on at SIGCONT.
Process startWithFault(const std::vector<std::string>& command,
                       const std::vector<std::string>& watched, const Fault& fault);
