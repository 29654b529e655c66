#include "list/PlsFile.h"

#include "platform/Text.h"

#include <algorithm>

namespace {

constexpr std::string_view blanks = " \t";

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool sameAscii(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return asciiLower(x) == asciiLower(y);
           });
}

bool isDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Numbers of any length in their order: without leading zeros, a shorter one is smaller.
std::string_view withoutLeadingZeros(std::string_view digits) {
    return digits.substr(std::min(digits.find_first_not_of('0'), digits.size() - 1));
}

bool numberLess(std::string_view a, std::string_view b) {
    a = withoutLeadingZeros(a);
    b = withoutLeadingZeros(b);
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

struct Numbered {
    std::string_view number;
    std::string_view location;
};

} // namespace

std::optional<std::vector<std::string_view>> plsLocations(std::string_view text) {
    std::optional<bool> isPls; // told by the first line that is not blank
    bool inPlaylist = false;
    std::vector<Numbered> files;
    forEachLine(text, [&](std::string_view line) {
        const std::string_view content = trimmed(line);
        if (content.empty() || (isPls && !*isPls))
            return;
        if (!isPls || content.starts_with('[')) {
            inPlaylist = sameAscii(content, "[playlist]");
            isPls = isPls.value_or(inPlaylist);
            return;
        }
        const std::size_t equals = line.find('=');
        const std::string_view key = trimmed(line.substr(0, equals));
        if (!inPlaylist || equals == std::string_view::npos || key.size() < 5 ||
            !sameAscii(key.substr(0, 4), "file") || !isDigits(key.substr(4)))
            return;
        // Blanks after "=" are the writer's layout, as in other INI files.
        std::string_view location = line.substr(equals + 1);
        location.remove_prefix(std::min(location.find_first_not_of(blanks), location.size()));
        if (!location.empty())
            files.push_back({key.substr(4), location});
    });
    if (!isPls.value_or(false))
        return std::nullopt;
    std::stable_sort(files.begin(), files.end(), [](const Numbered& a, const Numbered& b) {
        return numberLess(a.number, b.number);
    });
    std::vector<std::string_view> locations;
    for (const Numbered& file : files)
        locations.push_back(file.location);
    return locations;
}
