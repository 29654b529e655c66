#pragma once

#include <optional>
#include <string_view>
#include <vector>

// The locations of a PLS list's text, as players write it:
//   [playlist]
//   File1=/music/a.mp3
//   Title1=A
//   NumberOfEntries=1
// The values of File1, File2... in the order of their numbers (keys in any case); titles,
// lengths and other sections are no entries, nor is an empty value. None when the text is
// no PLS list: its first line that is not blank is not "[playlist]".
std::optional<std::vector<std::string_view>> plsLocations(std::string_view text);
