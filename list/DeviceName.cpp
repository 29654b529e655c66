#include "list/DeviceName.h"

#include "platform/Text.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::size_t longestName = 255; // UTF-16 units

bool isRefusedByte(char c) {
    constexpr std::string_view refused = "\"*/:<>?\\|";
    return static_cast<unsigned char>(c) < 0x20 || refused.find(c) != std::string_view::npos;
}

// Whether the byte at `pos` is one of the refused characters: never the second byte of a
// double-byte character, where "\" and "|" may stand in CP932.
bool refusedAt(std::string_view name, std::size_t pos, const CodePage& codePage) {
    return isRefusedByte(name[pos]) && codePage.startsCharacter(name, pos);
}

bool isNonAscii(char c) {
    return static_cast<unsigned char>(c) >= 0x80;
}

bool isReserved(std::string_view name) {
    // The stem up to the first dot, blanks before the dot aside: "con .txt" is CON too.
    std::string stem(name.substr(0, name.find('.')));
    while (!stem.empty() && stem.back() == ' ')
        stem.pop_back();
    std::transform(stem.begin(), stem.end(), stem.begin(), asciiLower);
    constexpr std::array<std::string_view, 4> devices = {"con", "prn", "aux", "nul"};
    if (std::find(devices.begin(), devices.end(), stem) != devices.end())
        return true;
    return stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt")) &&
           stem[3] >= '1' && stem[3] <= '9';
}

std::size_t utf16Length(std::string_view text, const CodePage& codePage) {
    return codePage.toUtf16(text).size();
}

// An extension this long at most (in UTF-16 units, its dot included) stays when a name is
// cut: ".flac", ".jpeg". A longer one is part of the name, as in "Vol. 2 - ...".
constexpr std::size_t longestKeptExtension = 16;

// The start of `text` that fits in `room` UTF-16 units, cut between characters: its bytes
// stay as they were, and a surrogate pair is never cut in two.
std::string_view startWithin(std::string_view text, std::size_t room, const CodePage& codePage) {
    std::size_t end = 0;
    for (std::size_t units = 0; end < text.size();) {
        const std::size_t length = codePage.charLength(text, end);
        units += utf16Length(text.substr(end, length), codePage);
        if (units > room)
            break;
        end += length;
    }
    return text.substr(0, end);
}

// `name`, too long, cut at the end of its stem so that it fits, keeping a short extension.
std::string cutToFit(std::string_view name, const CodePage& codePage) {
    const std::size_t dot = name.rfind('.');
    std::string_view extension = dot == std::string_view::npos || dot == 0 ? "" : name.substr(dot);
    std::size_t extensionUnits = utf16Length(extension, codePage);
    if (extensionUnits > longestKeptExtension) {
        extension = {};
        extensionUnits = 0;
    }
    const std::string_view stem = name.substr(0, name.size() - extension.size());
    return std::string(startWithin(stem, longestName - extensionUnits, codePage)) +
           std::string(extension);
}

bool isTooLong(std::string_view name, const CodePage& codePage) {
    return name.size() > longestName && utf16Length(name, codePage) > longestName;
}

// A final dot or space, which Windows would drop, becomes "_".
void markTrailingDotsAndSpaces(std::string& name) {
    for (std::size_t end = name.size(); end > 0 && (name[end - 1] == '.' || name[end - 1] == ' ');
         --end)
        name[end - 1] = '_';
}

} // namespace

std::optional<NameProblem> deviceNameProblem(std::string_view name, const CodePage& codePage,
                                             bool asciiOnly) {
    for (std::size_t pos = 0; pos < name.size(); ++pos) {
        if (refusedAt(name, pos, codePage) || (asciiOnly && isNonAscii(name[pos])))
            return NameProblem::Characters;
    }
    if (!name.empty() && (name.back() == '.' || name.back() == ' '))
        return NameProblem::TrailingDotOrSpace;
    if (isReserved(name))
        return NameProblem::Reserved;
    if (isTooLong(name, codePage))
        return NameProblem::TooLong;
    return std::nullopt;
}

std::string usableDeviceName(std::string_view name, const CodePage& codePage, bool asciiOnly) {
    std::string usable;
    for (std::size_t pos = 0; pos < name.size();) {
        const std::size_t length = codePage.charLength(name, pos);
        if (refusedAt(name, pos, codePage) || (asciiOnly && isNonAscii(name[pos])))
            usable += '_';
        else
            usable += name.substr(pos, length);
        pos += length;
    }
    markTrailingDotsAndSpaces(usable);
    if (isReserved(usable))
        usable.insert(std::min(usable.find('.'), usable.size()), "_");
    // Cut last: the cut keeps the start of the name, where a reserved stem would be.
    if (isTooLong(usable, codePage)) {
        usable = cutToFit(usable, codePage);
        markTrailingDotsAndSpaces(usable);
    }
    return usable;
}
