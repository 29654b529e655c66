// The shell's folder search by name pattern, on a folder listing, so that every platform
// matches the same names in the same order. Short names never match: Linux keeps none.
#include "platform/FolderSearch.h"

#include "platform/FolderListing.h"
#include "platform/NamePattern.h"
#include "platform/PathSyntax.h"

std::optional<std::vector<FolderEntry>> listMatching(const std::string& pathPattern) {
    const PathSyntax syntax = systemPathSyntax();
    const std::string_view pattern = syntax.namePart(pathPattern);
    const std::string folder(syntax.pathPart(pathPattern));
    auto listing = listFolder(folder.empty() ? "." : folder);
    if (!listing)
        return std::nullopt;
    std::vector<FolderEntry> matching;
    for (const FolderListing::Entry& entry : listing->entries) {
        const std::string_view name = listing->name(entry);
        if (matchesNamePattern(name, pattern, syntax.codePage()))
            matching.push_back({std::string(name), entry.isFolder});
    }
    if (matching.empty())
        return std::nullopt;
    return matching;
}
