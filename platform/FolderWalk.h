#pragma once

#include "platform/PathSyntax.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

struct FolderWalkSteps {
    // Each file (anything listFolder does not call a folder), by its full path.
    std::function<void(std::string_view path)> file;
    // Each folder that cannot be listed, by its path with the final delimiter, and the OS's
    // error (see listFolder).
    std::function<void(const std::string& folder, int osError)> unreadable;
};

struct FolderWalkOptions {
    // Threads that read folders ahead of the walk: a disk that is not in the cache answers
    // several requests at once much sooner than the same requests one after another.
    int readers = 4;
    // How many entries may be read ahead and not yet walked, which bounds the memory.
    std::size_t readAhead = std::size_t{1} << 16;
};

// Walks the tree below `folder` (which ends with a delimiter) depth first, each folder's
// entries in listFolder's order, telling `steps` of every file and of every folder that
// cannot be listed in that order, on the calling thread. A folder that the walk is already
// inside (through a link) is passed over. Folders are read ahead on threads of their own,
// in the order the walk needs them; whatever a step throws ends the walk and reaches the
// caller.
void walkFolder(const std::string& folder, const FolderWalkSteps& steps,
                const PathSyntax& syntax = systemPathSyntax(), FolderWalkOptions options = {});
