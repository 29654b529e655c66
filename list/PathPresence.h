#pragma once

#include "platform/FolderListing.h"
#include "platform/PathSyntax.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// Whether local paths name something, asked of many paths at a time, as of the entries of a
// list. A folder whose paths come near one another, as an album's do in most lists (and a
// walk's, between those of its subfolders), is listed once, at its second path, and the names
// of its paths are looked up in its listing while it is one of the last few listed: one
// question to the file system for the folder, where one for each path made a list of 200,000
// files take seconds. Any other path, and a name that the listing lacks, is looked up by
// itself, as the file system may find it all the same (with case ignored, say).
class PathPresence {
public:
    explicit PathPresence(PathSyntax syntax = systemPathSyntax());

    // Whether `path` names a file or a folder; a link to nothing names nothing.
    bool isThere(const std::string& path);

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };

    // Whether the folder's listing holds `name` as an entry that names something; nothing
    // when the folder is not listed now.
    std::optional<bool> listed(std::string_view folder, std::string_view name);

    PathSyntax syntax_;
    // The folders met, each with whether it was listed: one listed before is not listed again.
    std::unordered_map<std::string, bool, Hash, std::equal_to<>> folders_;
    // The folders listed last, the latest first, with their listings in byte order (none for
    // a folder that could not be listed).
    std::vector<std::pair<std::string, std::optional<FolderListing>>> listings_;
};
