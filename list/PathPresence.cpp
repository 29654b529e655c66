#include "list/PathPresence.h"

#include "platform/FileSystem.h"

#include <algorithm>

namespace {

// The order that names are looked up in: their bytes.
bool byteOrder(std::string_view a, std::string_view b) {
    return a < b;
}

} // namespace

PathPresence::PathPresence(PathSyntax syntax)
    : syntax_(syntax) {}

bool PathPresence::isThere(const std::string& path) {
    const std::string_view name = syntax_.namePart(path);
    // "." and ".." are no entries of a listing; a folder's path without its name is none.
    if (!name.empty() && name != "." && name != ".." &&
        listed(syntax_.pathPart(path), name) == true)
        return true;
    return isFile(path) || isFolder(path);
}

std::optional<bool> PathPresence::listed(std::string_view folder, std::string_view name) {
    // As many as a walk's path down a tree keeps coming back to.
    constexpr std::size_t kept = 8;
    auto recent = std::find_if(listings_.begin(), listings_.end(),
                               [&](const auto& listed) { return listed.first == folder; });
    if (recent == listings_.end()) {
        const auto met = folders_.find(folder);
        // The first path of a folder is looked up by itself: a list that names one file of a
        // large folder costs no listing of it.
        if (met == folders_.end()) {
            folders_.emplace(std::string(folder), false);
            return std::nullopt;
        }
        if (met->second)
            return std::nullopt;
        met->second = true;
        if (listings_.size() == kept)
            listings_.pop_back();
        const std::string path = folder.empty() ? "." : std::string(folder);
        listings_.emplace(listings_.begin(), std::string(folder),
                          listFolder(path, nullptr, byteOrder));
        recent = listings_.begin();
    }
    std::rotate(listings_.begin(), recent, recent + 1);
    const std::optional<FolderListing>& listing = listings_.front().second;
    if (!listing)
        return std::nullopt;
    const auto at = std::lower_bound(listing->entries.begin(), listing->entries.end(), name,
                                     [&](const FolderListing::Entry& entry, std::string_view key) {
                                         return listing->name(entry) < key;
                                     });
    return at != listing->entries.end() && listing->name(*at) == name && !at->dangling;
}
