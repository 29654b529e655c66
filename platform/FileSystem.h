#pragma once

#include "platform/CodePage.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

// The file system, with paths as the platform's byte strings.

// The whole file. Throws EFOpenError when it cannot be opened for reading or is not a
// regular file (a folder, a FIFO, a device), at once and without waiting for a writer;
// EReadError when it cannot be read to the end.
std::string readWholeFile(const std::string& path);

// Saves a file as a shell redirection writes it, without its faults.
//
// A regular file is replaced: the bytes go to a new file in the same folder that a rename
// puts in its place once it is complete, so a failure or a signal leaves the old file as it
// was. The new file gets the old one's permissions and owner; a new name gets what a plain
// create gives it. A link is followed: the file it names is saved and the link stays; a
// link to nothing creates the file it names.
//
// Written in place instead (emptied, then written, as a plain write does, so a failure
// midway leaves it short): a target that is not a regular file (a FIFO, a terminal,
// /dev/stdout), which is never replaced; and a file that a replace would change: one with
// other hard links, one whose owner cannot be given back, one in a folder we may not write.
//
// Refused, as a plain write would be: a target that cannot be opened for writing (a folder,
// a file we may not write; a FIFO without a reader, at once rather than after a wait).
//
// Temporary names are short and hidden, so they fit beside a name of any valid length;
// SIGINT, SIGTERM and SIGHUP remove them.
//
// Throws EFCreateError when the file cannot be opened, created or put in place, EWriteError
// when a write or the final flush fails.
class FileSaver {
public:
    explicit FileSaver(const std::string& path);
    // Without commit(), a replacement is dropped and the old file stays.
    ~FileSaver();
    FileSaver(const FileSaver&) = delete;
    FileSaver& operator=(const FileSaver&) = delete;

    void write(std::string_view bytes);
    // Puts the file in place (a replacement) or flushes it (in place).
    void commit();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The process's current folder, empty when it cannot be found (it was removed, or a folder
// above it cannot be read); and a change of it, false when the folder cannot be entered.
std::string currentFolder();
bool setCurrentFolder(const std::string& path);

// Whether `path` names a folder (following links) or something that is not one.
bool isFolder(const std::string& path);
bool isFile(const std::string& path);
bool pathExists(const std::string& path);

// What an item on disk is, as the shell tells it by its icon (a link is followed).
enum class ItemKind { Missing, Folder, Program, File };
ItemKind itemKind(const std::string& path);

// Whether `path` starts from a root, so that no current folder is needed to find it.
bool isAbsolutePath(std::string_view path);

// `path` made absolute against `currentFolder` without resolving links: "." elements and
// repeated or final delimiters are dropped, ".." stays (on Windows it goes with the element
// before it, as Windows itself takes it, links or not).
std::string absolutePath(const std::string& path, const std::string& currentFolder);

// What became of one copy. A name already taken is no error: the file is there, or another
// with its name, and either way nothing was replaced.
enum class CopyOutcome { Copied, AlreadyThere, Failed, Stopped };

// Why a copy failed, as far as the program tells causes apart; the rest keep the OS's error
// code, to be told in the OS's own words. failureText (FailureText.h) gives the user's text.
enum class CopyCause {
    SourceMissing,
    SourceNotReadable, // no permission to read it
    NotAFile,          // a folder, a device, a FIFO...
    SourceChanged,     // it shrank while being copied
    FolderMissing,
    FolderNotWritable,
    ReadOnly,     // the target's file system or medium
    DiskFull,     // or the user's quota, or a full root folder on FAT
    FileTooLarge, // for the target's file system: 4 GiB on FAT
    NameRefused,  // characters the target's file system does not take, such as ":" on FAT
    NameTooLong,
    Other,
};

struct CopyFailure {
    CopyCause cause = CopyCause::Other;
    int osError = 0; // errno here, the system error code on Windows
};

struct CopyResult {
    CopyOutcome outcome = CopyOutcome::Failed;
    CopyFailure failure; // why, when the outcome is Failed
};

// Copies the file `source` (a link is followed) to `target` and never replaces anything:
// a name already taken, by a dangling link too, or by one that differs only in case on a
// file system that ignores case, gives AlreadyThere and is left as it was. The copy appears
// under its name only once it is complete, so an interrupted copy (a failure, a signal,
// a kill, a stop) leaves no partial file under that name. Where the copy is made under a
// hidden temporary name first (file systems without unnamed files, such as FAT), a
// failure, a stop and SIGINT, SIGTERM or SIGHUP remove it; only a kill that cannot be
// caught leaves it behind. Holes of a sparse file stay holes. The copy gets
// the source's permission bits (set-ID bits dropped) and modification time where the file
// system can hold them. Anything but a regular file fails with NotAFile.
//
// A stop requested through `stop` ends the copy at its next piece (a few MiB at most) with
// Stopped, leaving nothing behind.
CopyResult copyFile(const std::string& source, const std::string& target,
                    std::stop_token stop = {});

// What tells one folder from another, however it was reached.
struct FolderId {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FolderId&) const = default;
};

struct FolderEntry {
    std::string name;
    bool isFolder = false; // a link to a folder counts as a folder
};

struct FolderListing {
    FolderId id;
    // Every entry but "." and "..", hidden ones included, ordered by name with ASCII
    // letters compared case-insensitively and ties broken by the bytes.
    std::vector<FolderEntry> entries;
};

// The folder's entries, or nothing when it cannot be listed (opened, or read to the end);
// then `osError`, when given, says why (as CopyFailure's does).
std::optional<FolderListing> listFolder(const std::string& path, int* osError = nullptr);

// The order of a folder listing. Only bytes that start a character are letters: a CP932
// second byte may look like one ("ア" is 83 41).
bool folderOrderLess(std::string_view a, std::string_view b,
                     const CodePage& codePage = systemCodePage());

// The entries of a folder whose names match a name pattern (see NamePattern.h), given as
// the folder's path followed by the pattern: "/music/*.mp3". Hidden entries are included,
// "." and ".." never; the order is listFolder's. Nothing when the folder cannot be listed
// or no entry matches, as the shell's folder search fails then; a path without a
// delimiter searches the current folder.
std::optional<std::vector<FolderEntry>> listMatching(const std::string& pathPattern);

// The folder of the running program's file, ending in the delimiter.
std::string programFolder();
