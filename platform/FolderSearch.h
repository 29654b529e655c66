#pragma once

#include "platform/FolderEntry.h"

#include <optional>
#include <string>
#include <vector>

// The entries of a folder whose names match a name pattern (see NamePattern.h), given as
// the folder's path followed by the pattern: "/music/*.mp3". Hidden entries are included,
// "." and ".." never; the order is listFolder's. Nothing when the folder cannot be listed
// or no entry matches, as the shell's folder search fails then; a path without a
// delimiter searches the current folder.
std::optional<std::vector<FolderEntry>> listMatching(const std::string& pathPattern);
