// The order of a folder listing, the same on every platform and file system.
#include "platform/FolderListing.h"

#include "platform/Text.h"

#include <algorithm>

namespace {

// The byte as the order sees it at `pos`: ASCII letters lowered where they start a
// character.
char orderByte(std::string_view text, std::size_t pos, const CodePage& codePage, bool& trail) {
    const char byte = text[pos];
    const bool isTrail = trail;
    trail = !isTrail && codePage.isLeadByte(static_cast<unsigned char>(byte));
    return isTrail ? byte : asciiLower(byte);
}

} // namespace

void FolderListing::add(std::string_view name, bool isFolder, bool dangling) {
    entries.push_back({static_cast<std::uint32_t>(names_.size()),
                       static_cast<std::uint32_t>(name.size()), isFolder, dangling});
    names_ += name;
}

void FolderListing::sort(const FolderOrder& order, const CodePage& codePage) {
    std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        return order ? order(name(a), name(b)) : folderOrderLess(name(a), name(b), codePage);
    });
}

void FolderListing::clearEntries() {
    entries = std::vector<Entry>();
    // Assigning an empty string would keep the memory.
    std::string().swap(names_);
}

bool folderOrderLess(std::string_view a, std::string_view b, const CodePage& codePage) {
    const std::size_t common = std::min(a.size(), b.size());
    if (codePage.id() == CodePage::Id::Utf8) {
        // No byte of a UTF-8 multi-byte character is ASCII.
        for (std::size_t i = 0; i < common; ++i) {
            const char x = asciiLower(a[i]), y = asciiLower(b[i]);
            if (x != y)
                return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        }
    } else {
        bool trailA = false, trailB = false;
        for (std::size_t i = 0; i < common; ++i) {
            const char x = orderByte(a, i, codePage, trailA), y = orderByte(b, i, codePage, trailB);
            if (x != y)
                return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        }
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}
