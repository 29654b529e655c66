#pragma once

#include <cstdint>
#include <functional>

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
    ReadOnly,      // the target's file system or medium
    DiskFull,      // or the user's quota, or a full root folder on FAT
    FileTooLarge,  // for the target's file system: 4 GiB on FAT
    FileSizeLimit, // past the process's file size limit (ulimit -f)
    NameRefused,   // characters the target's file system does not take, such as ":" on FAT
    NameTooLong,
    FolderGone,         // the folder copied to is no longer where it was: its stick pulled out
    DifferentFileThere, // a file of another size or time has the name: never replaced
    BeingCopied,        // another run under way is copying to the name
    NameEarlierInList,  // an earlier file of the list has the name there
    CopyDiffers,        // read back from the device, the copy is not its file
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

// How one copy is made, beyond what it copies.
struct CopyPace {
    // Told of the bytes of the file copied so far, after each piece (a few MiB).
    std::function<void(std::uint64_t bytesCopied)> progressed;
    // Each piece is pushed to the device as it is written, and the one before it waited for,
    // so that the progress follows the device (a slow stick) rather than the page cache,
    // memory does not fill with data the device has not taken, and the copy is on the device
    // when it is told done.
    bool pushToDevice = false;
};

// Why a file to copy could not be looked at, from the OS's error.
CopyFailure sourceFailure(int osError);
