#pragma once

#include <memory>
#include <string>
#include <string_view>

class TargetFolder;

// Saves a file as a shell redirection writes it, without its faults.
//
// A regular file is replaced: the bytes go to a new file in the same folder that a rename
// puts in its place once it is complete, so a failure or a signal leaves the old file as it
// was. The new file gets the old one's permissions and owner; a new name gets what a plain
// create gives it. A link is followed: the file it names is saved and the link stays; a
// link to nothing creates the file it names.
//
// Written in place instead: a target that is not a regular file (a FIFO, a terminal,
// /dev/stdout), which is never replaced; and a file that a replace would change: one with
// other hard links, one whose owner cannot be given back, one in a folder we may not write.
// Such a regular file is written over from its start and cut to the new length once every
// byte is in, so a failure midway leaves the old bytes past the point that it reached.
//
// Refused, as a plain write would be: a target that cannot be opened for writing (a folder,
// a file we may not write; a FIFO without a reader, at once rather than after a wait).
//
// Temporary names are short and hidden, so they fit beside a name of any valid length;
// SIGINT, SIGTERM and SIGHUP remove them.
//
// Throws EFCreateError when the file cannot be opened, created or put in place, EWriteError
// (with the OS's cause) when a write or the final flush fails.
//
// A save into a folder held (a TargetFolder) makes every name in that folder and never
// leaves it: a link under the name is not followed, and the name of anything but a regular
// file is refused (ENotReplacedError); a regular file with other hard links is replaced by a
// new one, so that its other names, which may be elsewhere, keep their bytes.
class FileSaver {
public:
    explicit FileSaver(const std::string& path);
    // `name` in `folder`, a name without a folder.
    FileSaver(const TargetFolder& folder, std::string_view name);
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
