#include "list/ListText.h"

#include "platform/Text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

namespace {

constexpr std::string_view littleEndianMark = "\xFF\xFE";
constexpr std::string_view bigEndianMark = "\xFE\xFF";
constexpr std::string_view utf8Mark = "\xEF\xBB\xBF";

// The line that the unit at `pos` belongs to, counting from 1, by the rule that splits a
// text into lines: CR, LF and CR LF each end one.
template <typename Char> std::size_t lineAt(std::basic_string_view<Char> text, std::size_t pos) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < pos && i < text.size(); ++i) {
        const bool crLf = text[i] == Char('\r') && i + 1 < text.size() && text[i + 1] == Char('\n');
        if ((text[i] == Char('\r') && !crLf) || text[i] == Char('\n'))
            ++line;
    }
    return line;
}

// Cuts `text` at its first zero byte, with a fault when something other than zeros follows.
void cutAtZero(std::string_view& text, std::vector<ListFault>& faults) {
    const std::size_t zero = text.find('\0');
    if (zero == std::string_view::npos)
        return;
    if (text.find_first_not_of('\0', zero) != std::string_view::npos)
        faults.push_back({ListFault::Kind::ZeroByte, lineAt(text, zero), {}});
    text = text.substr(0, zero);
}

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

bool holdsLoneSurrogate(std::u16string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (isHighSurrogate(line[i]) && i + 1 < line.size() && isLowSurrogate(line[i + 1]))
            ++i;
        else if (isHighSurrogate(line[i]) || isLowSurrogate(line[i]))
            return true;
    }
    return false;
}

// The units without the lines that are no text: a lone surrogate, or the last line when a
// byte of its last unit is missing. Each such line gets a fault.
std::u16string soundLines(std::u16string_view units, bool lastUnitCut, const CodePage& codePage,
                          std::vector<ListFault>& faults) {
    std::u16string sound;
    sound.reserve(units.size());
    std::size_t pos = 0;
    for (std::size_t number = 1; pos < units.size() || (lastUnitCut && pos == units.size());
         ++number) {
        const std::size_t end = std::min(units.find_first_of(u"\r\n", pos), units.size());
        std::size_t next = end;
        if (next < units.size() && units[next] == u'\r')
            ++next;
        if (next < units.size() && units[next] == u'\n')
            ++next;
        const std::u16string_view line = units.substr(pos, end - pos);
        const bool cut = lastUnitCut && end == units.size();
        if (cut || holdsLoneSurrogate(line))
            faults.push_back({ListFault::Kind::DamagedLine, number,
                              codePage.fromUtf16(line) + (cut ? "?" : "")});
        else
            sound.append(units.substr(pos, next - pos));
        if (cut)
            break;
        pos = next;
    }
    return sound;
}

ListText fromUtf16(std::string_view bytes, bool littleEndian, const CodePage& codePage) {
    ListText read;
    const std::u16string units =
        littleEndian ? utf16FromLittleEndian(bytes) : utf16FromBigEndian(bytes);
    const std::string_view rest = bytes.substr(std::min(bytes.size(), 2 * units.size()));
    const bool endedByZero = rest.size() >= 2;
    const bool lastUnitCut = !endedByZero && rest.size() == 1;
    const bool surrogates = std::any_of(units.begin(), units.end(), [](char16_t unit) {
        return isHighSurrogate(unit) || isLowSurrogate(unit);
    });
    if (lastUnitCut || surrogates)
        read.text = codePage.fromUtf16(soundLines(units, lastUnitCut, codePage, read.faults));
    else
        read.text = codePage.fromUtf16(units);
    // After the damaged lines, which come before it.
    if (endedByZero && rest.find_first_not_of('\0') != std::string_view::npos)
        read.faults.push_back(
            {ListFault::Kind::ZeroByte, lineAt(std::u16string_view(units), units.size()), {}});
    return read;
}

// A Shift_JIS text in the code page, line by line, each line that `keepsRawLine` asks for
// kept as it was. None when the text is not Shift_JIS.
std::optional<std::string> fromShiftJis(std::string_view raw, const CodePage& codePage,
                                        const std::function<bool(std::string_view)>& keepsRawLine) {
    const std::optional<std::u16string> units = CodePage::cp932().toUtf16Exactly(raw);
    if (!units)
        return std::nullopt;
    std::string converted = codePage.fromUtf16(*units);
    if (!keepsRawLine)
        return converted;
    // Line breaks are single bytes in Shift_JIS, never the second byte of a character, so
    // the two texts have the same lines.
    std::vector<std::string_view> rawLines, lines;
    forEachLine(raw, [&](std::string_view line) { rawLines.push_back(line); });
    forEachLine(converted, [&](std::string_view line) { lines.push_back(line); });
    if (lines.size() != rawLines.size())
        return converted;
    std::string text;
    text.reserve(converted.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += rawLines[i] != lines[i] && keepsRawLine(rawLines[i]) ? rawLines[i] : lines[i];
        text += '\n';
    }
    return text;
}

std::size_t firstNonAscii(std::string_view text, std::size_t pos) {
    // Eight bytes at a time: a list may be long, and all of it ASCII.
    constexpr std::uint64_t highBits = 0x8080808080808080;
    for (std::uint64_t word; pos + sizeof word <= text.size(); pos += sizeof word) {
        std::memcpy(&word, text.data() + pos, sizeof word);
        if (word & highBits)
            break;
    }
    while (pos < text.size() && static_cast<unsigned char>(text[pos]) < 0x80)
        ++pos;
    return pos;
}

} // namespace

bool readsAsUtf8(std::string_view text) {
    // Shift_JIS breaks UTF-8's rules at once: its kana and most kanji start with a byte that
    // UTF-8 allows only inside a character. So the first characters tell, and a long list
    // is not read through once more for this.
    constexpr int enough = 64;
    const CodePage utf8 = CodePage::utf8();
    std::size_t pos = firstNonAscii(text, 0);
    for (int seen = 0; pos < text.size() && seen < enough; ++seen) {
        const std::size_t length = utf8.charLength(text, pos);
        if (length == 1)
            return false;
        pos = firstNonAscii(text, pos + length);
    }
    return true;
}

ListText listText(HeldText bytes, const CodePage& codePage, Unmarked unmarked,
                  const std::function<bool(std::string_view)>& keepsRawLine) {
    std::string_view text = bytes.text;
    const bool littleEndian = text.starts_with(littleEndianMark);
    if (littleEndian || text.starts_with(bigEndianMark))
        return fromUtf16(text.substr(2), littleEndian, codePage);
    ListText read;
    const bool utf8Marked = text.starts_with(utf8Mark);
    if (utf8Marked)
        text.remove_prefix(utf8Mark.size());
    cutAtZero(text, read.faults);
    const bool utf8 = utf8Marked || unmarked == Unmarked::Utf8;
    std::optional<std::string> converted;
    if (utf8 && codePage != CodePage::utf8())
        converted = codePage.fromUtf16(CodePage::utf8().toUtf16(text));
    else if (!utf8 && codePage == CodePage::utf8() && !readsAsUtf8(text))
        converted = fromShiftJis(text, codePage, keepsRawLine);
    // Where the bytes are the text already, it stays in them, without a copy.
    read.text =
        converted ? HeldText(std::move(*converted)) : HeldText(std::move(bytes.holder), text);
    return read;
}
