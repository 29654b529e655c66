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

// `stem` cut, on a character boundary, until it and `extension` fit.
std::string cutToFit(std::string_view stem, std::string_view extension, const CodePage& codePage) {
    std::u16string units = codePage.toUtf16(stem);
    const std::size_t room = longestName - std::min(longestName, utf16Length(extension, codePage));
    if (units.size() > room) {
        units.resize(room);
        // A surrogate pair is not cut in two.
        if (!units.empty() && units.back() >= 0xD800 && units.back() <= 0xDBFF)
            units.pop_back();
    }
    return codePage.fromUtf16(units) + std::string(extension);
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
    if (name.size() > longestName && utf16Length(name, codePage) > longestName)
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
    for (std::size_t end = usable.size();
         end > 0 && (usable[end - 1] == '.' || usable[end - 1] == ' '); --end)
        usable[end - 1] = '_';
    if (isReserved(usable))
        usable.insert(std::min(usable.find('.'), usable.size()), "_");
    if (usable.size() > longestName && utf16Length(usable, codePage) > longestName) {
        const std::size_t dot = usable.rfind('.');
        const std::size_t stemEnd = dot == std::string::npos || dot == 0 ? usable.size() : dot;
        usable = cutToFit(std::string_view(usable).substr(0, stemEnd),
                          std::string_view(usable).substr(stemEnd), codePage);
    }
    return usable;
}
