#pragma once

#include "platform/CodePage.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
