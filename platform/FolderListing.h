#pragma once

#include "platform/CodePage.h"

#include <cstdint>
#include <functional>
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

// An order of names: whether `a` comes before `b`.
using FolderOrder = std::function<bool(std::string_view a, std::string_view b)>;

// A folder's entries, their names kept one after another in one block of memory: a folder of
// a hundred thousand files costs a few allocations, not one for each name.
class FolderListing {
public:
    struct Entry {
        std::uint32_t offset = 0; // of the name among the names
        std::uint32_t length = 0;
        bool isFolder = false; // a link to a folder counts as a folder
        bool dangling = false; // a link to nothing, or an entry that could not be looked up
    };

    FolderId id;
    // Every entry but "." and "..", hidden ones included, ordered by name with ASCII
    // letters compared case-insensitively and ties broken by the bytes, unless listFolder
    // was given an order.
    std::vector<Entry> entries;

    std::string_view name(const Entry& entry) const {
        return std::string_view(names_).substr(entry.offset, entry.length);
    }

    // For listFolder: adds an entry, then puts the entries in `order` (the name order above
    // when none is given).
    void add(std::string_view name, bool isFolder, bool dangling = false);
    void sort(const FolderOrder& order, const CodePage& codePage);
    // Forgets the entries and their names; the id stays.
    void clearEntries();

private:
    std::string names_;
};

// The folder's entries, in `order` when given, or nothing when it cannot be listed (opened,
// or read to the end); then `osError`, when given, says why (as CopyFailure's does).
std::optional<FolderListing> listFolder(const std::string& path, int* osError = nullptr,
                                        const FolderOrder& order = {});

// The order of a folder listing. Only bytes that start a character are letters: a CP932
// second byte may look like one ("ア" is 83 41).
bool folderOrderLess(std::string_view a, std::string_view b,
                     const CodePage& codePage = systemCodePage());
