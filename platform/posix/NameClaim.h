#pragma once

#include "platform/RemoveOnSignal.h"
#include "platform/TargetFolder.h"
#include "platform/posix/FileDescriptor.h"

#include <memory>
#include <sys/stat.h>

// The claim of a copy's final name by an empty file, where the file system has neither a
// rename that refuses to replace nor links (FAT through FUSE): made exclusively, so that no
// file made meanwhile slips past it; the copy's rename then replaces the claim alone.
// A claim is known by its emptiness and its time, which no finished copy has (a copy keeps
// its file's time), and as one under way by its run's hold (RunLock.h): a claim that a
// kill left is taken over by the next copy to its name. SIGINT, SIGTERM, SIGHUP and SIGQUIT
// remove it once it is made, and never a file that had the name before.
class NameClaim {
public:
    // Claims `name` in the folder open as `folder`, or takes over the claim that an ended run
    // left there. Nothing when it cannot, with errno set: EEXIST when another file has the
    // name, or a copy under way claimed it.
    static std::unique_ptr<NameClaim> take(int folder, const char* name);

    // Whether `info` is a claim's: an empty regular file with the claim's time.
    static bool isClaim(const struct stat& info);

    // 0 while the name still is this claim: the same file, empty, with the claim's time.
    // EEXIST once a program wrote to the name or put another file there, which makes it
    // theirs; the error when it cannot be looked at.
    int check() const;

    // Gives the name up, removing the claim when the name still is one.
    void withdraw() const;

private:
    NameClaim(int folder, const char* name);
    static std::unique_ptr<NameClaim> takeOver(std::unique_ptr<NameClaim> claim);

    const char* name() const { return guard_.path().c_str(); }

    int folder_;
    FileDescriptor file_{-1};
    RemoveOnSignal guard_;
};

// What a copy that has not finished holds under `name` in the folder open as `folder` (see
// TargetFolder::unfinishedCopyOf).
UnfinishedCopy unfinishedCopyIn(int folder, const char* name);
