#include "list/ListLine.h"

#include <algorithm>

namespace {

bool isAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// RFC 3986: a letter, then letters, digits, "+", "-" and "."; two characters at least, so
// that a drive letter is never taken for one.
bool startsWithUrlScheme(std::string_view line) {
    const std::size_t colon = line.find("://");
    if (colon == std::string_view::npos || colon < 2 || !isAsciiLetter(line[0]))
        return false;
    return std::all_of(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
        return isAsciiLetter(c) || isAsciiDigit(c) || c == '+' || c == '-' || c == '.';
    });
}

bool isWindowsAbsolute(std::string_view line) {
    const bool drive = line.size() >= 3 && isAsciiLetter(line[0]) && line[1] == ':' &&
                       (line[2] == '\\' || line[2] == '/');
    return drive || line.starts_with("\\\\");
}

} // namespace

ListLine listLineKind(std::string_view line, const PathSyntax& syntax) {
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return ListLine::Blank;
    if (line[first] == '#')
        return ListLine::Comment;
    if (startsWithUrlScheme(line))
        return ListLine::Url;
    if (line[0] == syntax.separator() || isWindowsAbsolute(line))
        return ListLine::Absolute;
    return ListLine::Relative;
}
