#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The entries of a list file that name a local path where no file is: a list whose relative
// lines count from another folder (a music server's, from its music folder) gives nothing but
// such entries, which would otherwise fail one by one at the transfer.
struct MissingFiles {
    // How many of the first are kept to be named.
    static constexpr std::size_t named = 5;

    std::size_t count = 0;
    // The first `named` of them, as entries.
    std::vector<std::string> first;
    // Whether any came from a relative line, which another folder may resolve.
    bool relative = false;

    void add(const std::string& entry, bool fromRelativeLine) {
        if (first.size() < named)
            first.push_back(entry);
        ++count;
        relative |= fromRelativeLine;
    }
    bool operator==(const MissingFiles&) const = default;
};

// "12 個の項目はファイルがありません", in the system code page.
std::string missingFilesText(const MissingFiles& missing);
