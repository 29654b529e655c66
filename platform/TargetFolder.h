#pragma once

#include "platform/CopyFile.h"
#include "platform/FileSystem.h"
#include "platform/FolderListing.h"

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

// What the file system of a folder copied into can hold.
struct TargetFileSystem {
    std::string type;            // as the system names it: "vfat", "fuse.fusefat", "ext4", "FAT32"
    bool windowsNames = false;   // names as Windows takes them: FAT, exFAT, NTFS, SMB shares
    bool ignoresCase = false;    // names that differ only in case are one name
    bool asciiNamesOnly = false; // FAT through fusefat, which refuses every other name
    std::uint64_t largestFile = UINT64_MAX; // 4 GiB - 1 on FAT
    std::uint64_t allocationUnit = 1;       // a file takes a whole number of these bytes
    std::uint64_t freeBytes = UINT64_MAX;   // room for the user's files
    // A stick or card, or a FAT-family file system (FAT, exFAT), which is one in practice:
    // its data are pushed out as they are written, not left to the page cache. Not an
    // internal NTFS disk or a network share.
    bool removable = false;
    // Whether flush() writes out to the device what the file system holds: not through a
    // FUSE file system that answers a sync without passing it on (fusefat).
    bool flushReachesDevice = true;
};

// Whether a copy's failure may come from a device that is full, where its file system tells
// no free space (FAT32 through fusefat answers a write past its last cluster with EPERM).
bool mayMeanDeviceFull(const CopyFailure& failure);

// What removeLeftovers did with the temporary copies that runs ended outright left.
struct Leftovers {
    int removed = 0;
    int notRemoved = 0; // found, but the file system refused to remove them
};

// What a copy that has not finished holds under its final name, where the file system makes
// a copy claim its name first (see TargetFolder::copy).
enum class UnfinishedCopy {
    None,      // nothing of the kind: no file, or a file like any other
    UnderWay,  // a run copying to the name holds it, here or in another process
    Abandoned, // a claim of the name that a run ended outright left: the next copy takes it
};

// The folder that copies go into, held open from the moment it is chosen: every copy goes
// into that folder, never into whatever its path names later (a stick pulled out leaves
// its mount point behind, a bare folder on the internal disk).
class TargetFolder {
public:
    // The folder at `path` (a link is followed); nothing when it cannot be opened, with
    // `failure`, when given, telling why.
    static std::optional<TargetFolder> open(const std::string& path,
                                            CopyFailure* failure = nullptr);
    TargetFolder(TargetFolder&& other) noexcept;
    TargetFolder& operator=(TargetFolder&& other) noexcept;
    ~TargetFolder();

    const std::string& path() const { return path_; }

    // Whether path() still leads to this folder: not once its device has gone (unmounted,
    // pulled out) or the folder was removed or replaced.
    bool isStillThere() const;

    // Its file system, as far as the system tells.
    TargetFileSystem fileSystem() const;

    // The names in the folder, hidden ones included; nothing when it cannot be read.
    std::optional<std::vector<std::string>> names() const;

    // The facts of `name` in the folder (a link is followed); nothing when nothing has it.
    std::optional<FileFacts> factsOf(std::string_view name) const;

    // Removes the hidden temporary copies that runs ended outright (by a kill that cannot be
    // caught, or a device that went away under them) left in the folder. Those that a run
    // holds stay, in this process or another, and so does any file that merely looks like
    // one (see TemporaryName).
    Leftovers removeLeftovers() const;

    // What an unfinished copy holds under `name` in the folder.
    UnfinishedCopy unfinishedCopyOf(std::string_view name) const;

    // Copies the file `source` (a link is followed) into the folder as `name`, and never
    // replaces anything: a name already taken, by a dangling link too, or by one that
    // differs only in case on a file system that ignores case, gives AlreadyThere and is
    // left as it was. The copy appears under its name only once it is complete, so an
    // interrupted copy (a failure, a signal, a kill, a stop) leaves no partial file under
    // that name. Where the copy is made under a hidden temporary name first (file systems
    // without unnamed files, such as FAT), a failure, a stop and SIGINT, SIGTERM, SIGHUP or
    // SIGQUIT remove it; only a kill that cannot be caught leaves it behind, which the next
    // removeLeftovers removes. Where the file system has neither a rename that refuses to
    // replace nor links (FAT through FUSE), the copy claims its name first by an empty file
    // (see UnfinishedCopy): a copy to a name that a killed run claimed takes the claim over,
    // and one to a name that a running copy claimed gives AlreadyThere. Holes of a sparse file
    // stay holes. The copy gets the source's permission bits (set-ID bits dropped) and
    // modification time where the file system can hold them. Anything but a regular file
    // fails with NotAFile.
    //
    // A stop requested through `stop` ends the copy at its next piece (a few MiB at most)
    // with Stopped, leaving nothing behind. `pace` says how the pieces go.
    CopyResult copy(const std::string& source, std::string_view name, std::stop_token stop = {},
                    const CopyPace& pace = {}) const;

    // Writes out to the device what the folder's file system holds in memory, as far as it
    // can (see TargetFileSystem::flushReachesDevice); the failure, if it could not.
    std::optional<CopyFailure> flush() const;

    // Reads the copy `name` back from the device, past what memory holds of it, and compares
    // it with `source`: the failure, when it differs (CopyDiffers) or cannot be read.
    std::optional<CopyFailure> verify(std::string_view name, const std::string& source) const;

    // Removes the copy `name`, known to be wrong; gives whether it did.
    bool removeCopy(std::string_view name) const;

private:
    friend class FileSaver; // saves into the folder held (see FileSaver)

    TargetFolder(std::string path, std::intptr_t handle, FolderId id)
        : path_(std::move(path))
        , handle_(handle)
        , id_(id) {}

    std::string path_;
    std::intptr_t handle_; // a descriptor or a HANDLE; -1 once moved from
    FolderId id_;
};
