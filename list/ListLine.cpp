/*
 * Sorts a list line by its characters alone, without a look at the file system. The tests run in a
 * fixed order and the first match decides, so a line that none of them claims is a relative path.
 */
#include "list/ListLine.h"

#include "platform/Text.h"

#include <algorithm>

namespace {

bool isAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isSchemeCharacter(char c) {
    return isAsciiLetter(c) || isAsciiDigit(c) || c == '+' || c == '-' || c == '.';
}

// RFC 3986: a letter, then letters, digits, "+", "-" and "."; two characters at least, so
// that a drive letter is never taken for one. Only the scheme is read, not the whole line.
bool startsWithUrlScheme(std::string_view line) {
    if (line.empty() || !isAsciiLetter(line[0]))
        return false;
    const auto end = std::find_if_not(line.begin() + 1, line.end(), isSchemeCharacter);
    const std::size_t length = static_cast<std::size_t>(end - line.begin());
    return length >= 2 && line.substr(length).starts_with("://");
}

bool startsWithFileScheme(std::string_view line) {
    constexpr std::string_view scheme = "file:/";
    return line.size() >= scheme.size() &&
           std::equal(scheme.begin(), scheme.end(), line.begin(),
                      [](char a, char b) { return a == asciiLower(b); });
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
    // Only this test skips leading blanks: " #a" is a comment, but " /a" is relative.
    if (line[first] == '#')
        return ListLine::Comment;
    if (startsWithFileScheme(line))
        return ListLine::FileUri;
    if (startsWithUrlScheme(line))
        return ListLine::Url;
    // The line is not empty here, as blank ones have returned. Windows forms count as absolute
    // under either separator.
    if (line[0] == syntax.separator() || isWindowsAbsolute(line))
        return ListLine::Absolute;
    return ListLine::Relative;
}
