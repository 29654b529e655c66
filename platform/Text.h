#pragma once

#include "platform/CodePage.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

// The text rules shared by the whole program. Texts are byte strings in `codePage`.

// The ASCII letters lowered, every other byte as it is: the case rule of bytes that the
// locale does not take part in (names in a folder listing, ASCII fast paths).
constexpr char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// Equal when case is ignored and nothing else: full-width and half-width forms differ, and
// so do hiragana and katakana. Case folding follows the user's locale.
bool sameText(std::string_view a, std::string_view b, const CodePage& codePage);

// Lower case by the rules of the user's locale. Bytes the code page cannot read, and
// letters whose lower case it cannot write, leave all but the ASCII letters as they were.
std::string lowerCase(std::string_view text, const CodePage& codePage);

// Replaces, from the left, each occurrence of `pattern` (compared with sameText, starting
// on a character boundary) by `replacement`; the scan goes on after it. An occurrence is a
// run of the text as long in bytes as the pattern. An empty pattern changes nothing.
std::string replaceAllIgnoreCase(std::string_view text, std::string_view pattern,
                                 std::string_view replacement, const CodePage& codePage);

// Items separated by commas or blanks; a double-quoted item may hold both, with a doubled
// quote for one quote. Two commas in a row give an empty item; a final comma gives none.
std::vector<std::string> splitCommaText(std::string_view text, const CodePage& codePage);

// Each line followed by CR LF, the last one too.
std::string linesToText(const std::vector<std::string>& lines);

// A line ends at CR, LF or the end; after it one CR, then one LF, are skipped. A zero byte
// ends the text; a break at the very end adds no empty line.
std::vector<std::string> textToLines(std::string_view text);

// Calls `line` with each line of `text`, split as textToLines splits it, as a view of `text`.
template <typename Line> void forEachLine(std::string_view text, Line line) {
    text = text.substr(0, text.find('\0'));
    // Single-byte searches, the one for LF over the text and the one for CR within a line,
    // as a whole list file is split here.
    std::size_t lineFeed = std::min(text.find('\n'), text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (lineFeed < pos)
            lineFeed = std::min(text.find('\n', pos), text.size());
        const std::size_t end =
            std::min(text.substr(pos, lineFeed - pos).find('\r'), lineFeed - pos);
        line(text.substr(pos, end));
        pos += end;
        if (pos < text.size() && text[pos] == '\r')
            ++pos;
        if (pos < text.size() && text[pos] == '\n')
            ++pos;
    }
}
