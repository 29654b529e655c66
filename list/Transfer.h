#pragma once

#include "platform/PathSyntax.h"
#include "platform/StringList.h"

#include <functional>
#include <string>

struct TransferCounts {
    int copied = 0;
    // The target was there already or the copy failed.
    int skipped = 0;
};

// Copies the file of every entry, in order, into `folder` under the entry's name, never
// overwriting anything there (see copyFile). An entry without a path is a file in the
// current folder. `beforeCopy` is told each entry's index and the count before its copy,
// for a progress display.
TransferCounts transferFiles(const StringList& entries, const std::string& folder,
                             const std::function<void(int index, int count)>& beforeCopy = {},
                             const PathSyntax& syntax = systemPathSyntax());
