/*
 * Compares, replaces, splits, joins and lowers byte strings whose characters depend on a code
 * page. Comparison works on bytes when both texts are ASCII and goes through UTF-16 otherwise; the
 * replacement relies on it to find its matches. Replacing and splitting step by whole characters,
 * so the second byte of a double-byte character is not taken for a character of its own. No
 * function keeps state between calls or changes its input.
 */
#include "platform/Text.h"

#include "platform/TextServices.h"

#include <algorithm>

namespace {

// The cast matters where char is signed: a byte such as 0x83 would be negative there and pass for
// ASCII.
bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool isBlankOrControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 1 && byte <= 32;
}

} // namespace

bool sameText(std::string_view a, std::string_view b, const CodePage& codePage) {
    if (isAscii(a) && isAscii(b)) {
        // Sizes go first, as std::equal reads as many bytes of b as a has. Beyond ASCII they prove
        // nothing: two cases of a letter may differ in byte length.
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(),
                          [](char x, char y) { return asciiLower(x) == asciiLower(y); });
    }
    return caseFoldedEqual(codePage.toComparableUtf16(a), codePage.toComparableUtf16(b));
}

std::string replaceAllIgnoreCase(std::string_view text, std::string_view pattern,
                                 std::string_view replacement, const CodePage& codePage) {
    // An empty pattern would match without moving pos, and the loop would never end.
    if (pattern.empty())
        return std::string(text);
    std::string result;
    result.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = pos + pattern.size();
        // A match must also end where a character starts, or the scan would go on from the middle
        // of a double-byte character.
        if (end <= text.size() && (end == text.size() || codePage.startsCharacter(text, end)) &&
            sameText(text.substr(pos, pattern.size()), pattern, codePage)) {
            result += replacement;
            pos = end;
            continue;
        }
        const std::size_t length = codePage.charLength(text, pos);
        result.append(text.substr(pos, length));
        pos += length;
    }
    return result;
}

// For example, a,,"b ""c""" d, gives four items: a, an empty one, b "c" and d. The blank after the
// closing quote separates as well as a comma does.
std::vector<std::string> splitCommaText(std::string_view text, const CodePage& codePage) {
    std::vector<std::string> items;
    std::size_t pos = 0;
    auto skipBlanks = [&] {
        while (pos < text.size() && isBlankOrControl(text[pos]))
            ++pos;
    };
    skipBlanks();
    while (pos < text.size()) {
        std::string item;
        if (text[pos] == '"') {
            ++pos;
            while (pos < text.size()) {
                if (text[pos] == '"') {
                    if (pos + 1 < text.size() && text[pos + 1] == '"') {
                        item += '"';
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                const std::size_t length = codePage.charLength(text, pos);
                item.append(text.substr(pos, length));
                pos += length;
            }
        } else {
            while (pos < text.size() && text[pos] != ',' && !isBlankOrControl(text[pos])) {
                const std::size_t length = codePage.charLength(text, pos);
                item.append(text.substr(pos, length));
                pos += length;
            }
        }
        // An unquoted item is empty only at a comma, as blanks are skipped before it; that comma
        // is consumed below, so every round moves forward.
        items.push_back(std::move(item));
        skipBlanks();
        if (pos < text.size() && text[pos] == ',') {
            ++pos;
            skipBlanks();
        }
    }
    return items;
}

std::string linesToText(const std::vector<std::string>& lines) {
    std::size_t size = 0;
    for (const std::string& line : lines)
        size += line.size() + 2;
    std::string text;
    text.reserve(size);
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

std::vector<std::string> textToLines(std::string_view text) {
    std::vector<std::string> lines;
    forEachLine(text, [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

namespace {

// By characters: a CP932 second byte may be an ASCII capital ("ア" is 83 41).
std::string asciiLowerCase(std::string_view text, const CodePage& codePage) {
    std::string lowered(text);
    for (std::size_t pos = 0; pos < lowered.size(); pos += codePage.charLength(lowered, pos))
        lowered[pos] = asciiLower(lowered[pos]);
    return lowered;
}

} // namespace

std::string lowerCase(std::string_view text, const CodePage& codePage) {
    // No shortcut for ASCII texts: in Turkish "I" lowers to "ı". A conversion would turn
    // what it cannot read into "?", a wildcard in a mask.
    const std::u16string wide = codePage.toUtf16(text);
    if (codePage.fromUtf16(wide) != text)
        return asciiLowerCase(text, codePage);
    const std::u16string lowered = lowerCaseInLocale(wide);
    std::string result = codePage.fromUtf16(lowered);
    // The second trip back finds letters the code page cannot write: their "?" would differ from
    // what lowered holds.
    return codePage.toUtf16(result) == lowered ? result : asciiLowerCase(text, codePage);
}
