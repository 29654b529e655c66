#pragma once

#include "platform/FolderListing.h"
#include "platform/PathSyntax.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

struct FolderWalkSteps {
    // Each file (anything listFolder does not call a folder), by its full path.
    std::function<void(std::string_view path)> file;
    // Each folder that cannot be listed, by its path with the final delimiter, and the OS's
    // error (see listFolder).
    std::function<void(const std::string& folder, int osError)> unreadable;
    // Once a stop is requested the walk ends as if the tree ended there: the steps hear of
    // nothing more.
    std::stop_token stop;
};

struct FolderWalkOptions {
    // Threads that read folders ahead of the walk: a disk that is not in the cache answers
    // several requests at once much sooner than the same requests one after another.
    int readers = 4;
    // How many entries may be read ahead and not yet walked, which bounds the memory.
    std::size_t readAhead = std::size_t{1} << 16;
    // The order of each folder's entries in the walk, when not listFolder's own.
    FolderOrder order;
    // Told on each reader's thread as it starts, when given.
    std::function<void()> readerStarted;
};

// Walks the trees below several folders (each ending with a delimiter), one after another
// in their order, for the price of one walk: a single set of readers, started once, reads
// every folder ahead of the walk, a later tree's while an earlier one is walked.
//
// Each tree is walked depth first, each folder's entries in listFolder's order (or the one
// given), telling the steps of every file and of every folder that cannot be listed in that
// order, on the calling thread. A folder that the walk is already inside (through a link) is passed
// over. Whatever a step throws ends that tree's walk and reaches the caller. As many readers as can
// be started are: under a limit on threads or memory the walk reads what no reader does itself,
// down to every folder.
class FolderWalk {
public:
    explicit FolderWalk(const std::vector<std::string>& folders,
                        const PathSyntax& syntax = systemPathSyntax(),
                        FolderWalkOptions options = {});
    // Stops the readers and waits for them.
    ~FolderWalk();
    FolderWalk(const FolderWalk&) = delete;
    FolderWalk& operator=(const FolderWalk&) = delete;

    // Walks the next tree, the first one first; past the last, nothing.
    void walkNext(const FolderWalkSteps& steps);

private:
    class Walk;
    std::unique_ptr<Walk> walk_;
};

// The walk of one tree.
void walkFolder(const std::string& folder, const FolderWalkSteps& steps,
                const PathSyntax& syntax = systemPathSyntax(), FolderWalkOptions options = {});
