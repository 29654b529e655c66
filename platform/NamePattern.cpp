#include "platform/NamePattern.h"

#include "platform/Text.h"

#include <vector>

namespace {

using Characters = std::vector<std::string_view>;

Characters charactersOf(std::string_view text, const CodePage& codePage) {
    Characters characters;
    characters.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = codePage.charLength(text, pos);
        characters.push_back(text.substr(pos, length));
        pos += length;
    }
    return characters;
}

bool isAscii(std::string_view c) {
    return c.size() == 1 && static_cast<unsigned char>(c[0]) < 0x80;
}

bool isAsciiLetter(std::string_view c) {
    return c.size() == 1 && ((c[0] >= 'A' && c[0] <= 'Z') || (c[0] >= 'a' && c[0] <= 'z'));
}

// A byte the code page cannot read would convert to "?" and so equal every other one.
bool unreadable(std::string_view c, const CodePage& codePage) {
    return c != "?" && codePage.toUtf16(c) == u"?";
}

bool sameCharacter(std::string_view a, std::string_view b, const CodePage& codePage) {
    if (a == b)
        return true;
    if (isAscii(a) && isAscii(b))
        return asciiLower(a[0]) == asciiLower(b[0]);
    // Only letters fold across the ASCII border (the Kelvin sign to "k"); other ASCII
    // characters equal themselves alone, which spares a conversion per character tried.
    if ((isAscii(a) && !isAsciiLetter(a)) || (isAscii(b) && !isAsciiLetter(b)))
        return false;
    if (unreadable(a, codePage) || unreadable(b, codePage))
        return false;
    return sameText(a, b, codePage);
}

// "*" and "?" alone, with one backtrack point: the last "*" seen takes one more character
// each time the rest fails.
bool wildcardMatch(const Characters& name, const Characters& pattern, const CodePage& codePage) {
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    std::size_t n = 0, p = 0, star = none, starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == "*") {
            star = p++;
            starName = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == "?" || sameCharacter(pattern[p], name[n], codePage))) {
            ++p;
            ++n;
        } else if (star != none) {
            p = star + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == "*")
        ++p;
    return p == pattern.size();
}

} // namespace

bool matchesNamePattern(std::string_view name, std::string_view pattern, const CodePage& codePage) {
    // "." and "*" are never the second byte of a double-byte character, so the ends of the
    // pattern can be read byte by byte.
    if (pattern.ends_with(".*") &&
        matchesNamePattern(name, pattern.substr(0, pattern.size() - 2), codePage))
        return true;
    if (pattern.ends_with('.')) {
        if (name.find('.') != std::string_view::npos)
            return false;
        while (pattern.ends_with('.'))
            pattern.remove_suffix(1);
    }
    if (pattern.empty())
        return false;
    return wildcardMatch(charactersOf(name, codePage), charactersOf(pattern, codePage), codePage);
}
