#include "list/ExtendedM3u.h"

#include "list/ListFile.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::string_view blanks = " \t";

constexpr std::array<std::string_view, 3> listDirectives = {"#EXTM3U", "#PLAYLIST", "#EXTENC"};
constexpr std::array<std::string_view, 5> entryDirectives = {"#EXTINF", "#EXTVLCOPT", "#EXTGRP",
                                                             "#EXTALB", "#EXTART"};

bool isAnyOf(std::string_view line, const auto& names) {
    return std::any_of(names.begin(), names.end(),
                       [&](std::string_view name) { return isDirective(line, name); });
}

} // namespace

bool isDirective(std::string_view line, std::string_view name) {
    line.remove_prefix(std::min(line.find_first_not_of(blanks), line.size()));
    if (!line.starts_with(name))
        return false;
    // "#EXTM3U" and "#EXTM3U tvg-url=..." are the directive; "#EXTM3Ux" is another.
    return line.size() == name.size() || line[name.size()] == ':' ||
           blanks.find(line[name.size()]) != std::string_view::npos;
}

StringList::LineRole m3uLineRole(std::string_view line) {
    using Role = StringList::LineRole;
    const std::size_t first = line.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return Role::Other;
    if (line[first] != '#')
        return Role::Entry;
    // A line break would make two lines of a directive where it is written.
    if (holdsLineBreak(line))
        return Role::Other;
    if (isAnyOf(line, entryDirectives))
        return Role::Lead;
    return isAnyOf(line, listDirectives) ? Role::Head : Role::Other;
}

std::string extInfLine(std::optional<std::int64_t> seconds, std::string_view title) {
    std::string line = "#EXTINF:" + std::to_string(seconds.value_or(-1)) + ",";
    const std::size_t titleStart = line.size();
    line += title;
    // CR, LF and tab are never the second byte of a double-byte character.
    std::replace_if(
        line.begin() + static_cast<std::ptrdiff_t>(titleStart), line.end(),
        [](char c) { return c == '\r' || c == '\n' || c == '\t'; }, ' ');
    return line;
}
