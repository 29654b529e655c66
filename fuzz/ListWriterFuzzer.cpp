// Feeds lines to the piecewise list writer and checks which it leaves out and the bytes it
// hands over. The first byte chooses the form (its value mod 4: the code page, UTF-16,
// UTF-8, Shift_JIS), the code page (bit 2: CP932, else UTF-8) and whether the lines are
// taken as a list file's (bit 3: the directives of extended M3U lists become the list's head
// and the leads of its entries); the second how many times the lines are repeated, so that a
// list runs over several pieces; the rest are the lines, separated by zero bytes, which no
// entry holds.
#include "fuzz/Check.h"
#include "list/ExtendedM3u.h"
#include "list/ListFile.h"
#include "list/ListText.h"
#include "platform/CodePage.h"
#include "platform/StringList.h"
#include "platform/Text.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Enough for a few of the writer's 64 KiB pieces.
constexpr std::size_t maxListBytes = 256 << 10;

std::vector<std::string> linesOf(std::string_view input, std::size_t repetitions) {
    std::vector<std::string> lines;
    std::size_t bytes = 0;
    for (std::size_t round = 0; round < repetitions && bytes < maxListBytes; ++round) {
        for (std::size_t pos = 0;;) {
            const std::size_t end = input.find('\0', pos);
            lines.emplace_back(input.substr(pos, end - pos));
            bytes += lines.back().size() + 2;
            if (end == std::string_view::npos)
                break;
            pos = end + 1;
        }
    }
    return lines;
}

bool breaksLine(std::string_view line) {
    return line.find_first_of("\r\n") != std::string_view::npos;
}

// What the whole list of `kept` lines is in the form, converted at once.
std::string wholeList(const std::vector<std::string>& kept, ListEncoding encoding,
                      const CodePage& codePage) {
    const std::string text = linesToText(kept);
    switch (encoding) {
    case ListEncoding::CodePage:
        return text;
    case ListEncoding::Utf16:
        return listFileBytes(text, true, codePage);
    case ListEncoding::ShiftJis:
        return codePage == CodePage::cp932() ? text
                                             : CodePage::cp932().fromUtf16(codePage.toUtf16(text));
    case ListEncoding::Utf8:
        break;
    }
    return codePage == CodePage::utf8() ? text : CodePage::utf8().fromUtf16(codePage.toUtf16(text));
}

// Whether the form holds `line` exactly, line breaks aside.
bool holds(std::string_view line, ListEncoding encoding, const CodePage& codePage) {
    const bool converted = encoding == ListEncoding::Utf16 ||
                           (encoding == ListEncoding::Utf8 && codePage != CodePage::utf8()) ||
                           (encoding == ListEncoding::ShiftJis && codePage != CodePage::cp932());
    if (!converted)
        return true;
    const std::optional<std::u16string> units = codePage.toUtf16Exactly(line);
    if (!units)
        return false;
    // Shift_JIS lacks most of Unicode: what it holds reads back as the same characters.
    return encoding != ListEncoding::ShiftJis ||
           CodePage::cp932().toUtf16Exactly(CodePage::cp932().fromUtf16(*units)) == units;
}

LeftOut notHeldReason(ListEncoding encoding) {
    switch (encoding) {
    case ListEncoding::Utf16:
        return LeftOut::NotUtf16;
    case ListEncoding::ShiftJis:
        return LeftOut::NotShiftJis;
    case ListEncoding::CodePage:
    case ListEncoding::Utf8:
        break;
    }
    return LeftOut::NotUtf8;
}

std::vector<std::u16string> inUtf16(const std::vector<std::string>& lines,
                                    const CodePage& codePage) {
    std::vector<std::u16string> units;
    for (const std::string& line : lines)
        units.push_back(codePage.toUtf16(line));
    return units;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const auto encoding = static_cast<ListEncoding>(data[0] % 4);
    const CodePage codePage = data[0] & 4 ? CodePage::cp932() : CodePage::utf8();
    const std::vector<std::string> lines =
        linesOf(std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2),
                std::size_t{1} + data[1]);
    StringList list(codePage);
    list.assign(lines);
    if (data[0] & 8)
        list.gatherLeads(m3uLineRole);

    std::string bytes;
    const std::vector<LeftOutLine> leftOut = writeListPieces(
        list, encoding, codePage, [&bytes](std::string_view piece) { bytes += piece; });

    // A line is left out exactly when the form cannot hold it: a line break always; bytes
    // that are no characters of the code page where the text is converted, and characters
    // that Shift_JIS lacks. An entry goes with its lead; a line of a lead or of the head goes
    // alone.
    const LeftOut notHeld = notHeldReason(encoding);
    std::vector<std::string> kept;
    std::vector<LeftOutLine> expected;
    for (const std::string_view line : headLines(list, encoding, codePage)) {
        if (holds(line, encoding, codePage))
            kept.emplace_back(line);
        else
            expected.push_back({std::nullopt, notHeld, std::string(line)});
    }
    const StringList::Texts texts = list.texts();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (breaksLine(texts[i]) || !holds(texts[i], encoding, codePage)) {
            expected.push_back({i, breaksLine(texts[i]) ? LeftOut::LineBreak : notHeld});
            continue;
        }
        forEachLine(texts.lead(i), [&](std::string_view line) {
            if (holds(line, encoding, codePage))
                kept.emplace_back(line);
            else
                expected.push_back({i, notHeld, std::string(line)});
        });
        kept.emplace_back(texts[i]);
    }
    CHECK(leftOut == expected);

    // The pieces are the bytes of the kept lines converted as a whole, and read back as the
    // same characters. (CP932 has two codes for some characters, NEC's and IBM's: a name
    // comes back in one of them, and names the same file, which Windows keeps in UTF-16.)
    CHECK(bytes == wholeList(kept, encoding, codePage));
    if (encoding == ListEncoding::Utf16)
        CHECK(inUtf16(textToLines(listText(bytes, codePage).text), codePage) ==
              inUtf16(kept, codePage));
    return 0;
}
