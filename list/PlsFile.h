#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// An entry of a PLS list: its location, with the title and the length that the list gives
// it, if any.
struct PlsEntry {
    std::string_view location;
    std::string_view title;
    std::optional<std::int64_t> seconds; // none where unknown (-1) or not a number
    bool operator==(const PlsEntry&) const = default;
};

// The entries of a PLS list's text, as players write it:
//   [playlist]
//   File1=/music/a.mp3
//   Title1=A
//   Length1=215
//   NumberOfEntries=1
// The values of File1, File2... in the order of their numbers (keys in any case), each with
// the Title and Length of its number; other keys and sections are no entries, nor is an empty
// value. None when the text is no PLS list: its first line that is not blank is not
// "[playlist]".
std::optional<std::vector<PlsEntry>> plsEntries(std::string_view text);
