// Feeds one input to the list readers and the text rules under both code pages, and checks
// what holds whatever the bytes. The input is taken whole (as a list file of each kind, a
// path, a text) and split at LF into fields, which serve as texts, patterns, paths, list
// lines and URIs.
#include "fuzz/Check.h"
#include "list/ListFile.h"
#include "list/ListLine.h"
#include "list/ListText.h"
#include "list/PlsFile.h"
#include "list/XspfFile.h"
#include "platform/CodePage.h"
#include "platform/PathSyntax.h"
#include "platform/StringList.h"
#include "platform/Text.h"
#include "platform/UriList.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

const CodePage utf8 = CodePage::utf8();
const CodePage cp932 = CodePage::cp932();

// Enough to merge several batches of sorted appends, few enough to keep runs fast.
constexpr std::size_t maxFields = 64;

std::vector<std::string_view> fieldsOf(std::string_view input) {
    std::vector<std::string_view> fields;
    std::size_t pos = 0;
    while (fields.size() < maxFields) {
        const std::size_t end = input.find('\n', pos);
        fields.push_back(input.substr(pos, end == std::string_view::npos ? end : end - pos));
        if (end == std::string_view::npos)
            break;
        pos = end + 1;
    }
    return fields;
}

std::string_view fieldAt(const std::vector<std::string_view>& fields, std::size_t index) {
    return index < fields.size() ? fields[index] : std::string_view();
}

void checkLines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        CHECK(line.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos);
    CHECK(textToLines(linesToText(lines)) == lines);
}

// Written back as UTF-16 and read again, a list read from a file is stable after one pass.
void checkM3u(const std::string& bytes, const CodePage& codePage) {
    const auto linesOf = [&](const std::string& listBytes) {
        return textToLines(listText(listBytes, codePage).text);
    };
    const auto roundTrip = [&](const std::vector<std::string>& lines) {
        return linesOf(listFileBytes(linesToText(lines), true, codePage));
    };
    const ListText read = listText(bytes, codePage);
    const std::vector<std::string> lines = textToLines(read.text);
    checkLines(lines);
    // Faults come in the order of their lines, and name a line as one line.
    for (std::size_t i = 0; i < read.faults.size(); ++i) {
        CHECK(read.faults[i].line >= 1);
        CHECK(i == 0 || read.faults[i - 1].line <= read.faults[i].line);
        CHECK(read.faults[i].text.find_first_of(std::string_view("\r\n\0", 3)) ==
              std::string::npos);
    }
    const std::vector<std::string> once = roundTrip(lines);
    checkLines(once);
    CHECK(once.size() == lines.size());
    CHECK(roundTrip(once) == once);
    checkLines(textToLines(listText(bytes, codePage, Unmarked::Utf8).text));
}

// The kinds of list files that other programs write.
void checkPlaylists(const std::string& input) {
    if (const auto entries = plsEntries(input)) {
        for (const PlsEntry& entry : *entries) {
            const std::string_view location = entry.location;
            CHECK(!location.empty() && location.data() >= input.data() &&
                  location.data() + location.size() <= input.data() + input.size());
            CHECK(location.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos);
        }
    }
    if (const auto xspf = xspfTracks(input)) {
        for (const XspfTrack& track : xspf->tracks) {
            const std::string& location = track.location;
            CHECK(!location.empty());
            CHECK(location.front() != ' ' && location.back() != ' ');
        }
        // Tracks left out come in the order of their lines; an end of the reading, if any,
        // comes last.
        const auto& faults = xspf->faults;
        for (std::size_t i = 0; i < faults.size(); ++i) {
            CHECK(faults[i].kind == ListFault::Kind::UnknownEntity || i + 1 == faults.size());
            CHECK(i == 0 || faults[i - 1].line <= faults[i].line);
        }
    }
}

// What a line is, by its first bytes, and what its escapes decode to.
void checkLine(std::string_view line, const PathSyntax& syntax) {
    const ListLine kind = listLineKind(line, syntax);
    CHECK((kind == ListLine::Blank) == (line.find_first_not_of(" \t") == std::string_view::npos));
    if (kind == ListLine::FileUri)
        CHECK(line.size() >= 6 && line[4] == ':' && line[5] == '/');
    const std::string decoded = percentDecoded(line);
    CHECK(holdsPercentEscape(line) ? decoded.size() < line.size() : decoded == line);
    if (const std::optional<std::string> path = fileUriPath(line)) {
        CHECK(kind == ListLine::FileUri);
        CHECK(path->starts_with('/') && path->find('\0') == std::string::npos);
    }
}

// Stepping by characters lands only on character starts and skips only bytes that start none.
void checkCharacters(std::string_view text, const CodePage& codePage) {
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = codePage.charLength(text, pos);
        CHECK(length >= 1 && pos + length <= text.size());
        // A malformed UTF-8 sequence is stepped over a byte at a time, continuations included,
        // each a character of its own.
        CHECK(codePage.startsCharacter(text, pos));
        for (std::size_t i = pos + 1; i < pos + length; ++i)
            CHECK(!codePage.startsCharacter(text, i));
        pos += length;
    }
}

// Every character converts to something, if only "?".
void checkCodePage(std::string_view text, const CodePage& codePage) {
    const std::u16string units = codePage.toUtf16(text);
    const std::string back = codePage.fromUtf16(units);
    CHECK(units.empty() == text.empty() && units.size() <= text.size());
    CHECK(back.empty() == units.empty());
    CHECK(codePage.toUtf16(back) == units);
    // UTF-8 that decodes without a "?" of its own making comes back byte for byte.
    if (codePage == utf8 &&
        std::count(units.begin(), units.end(), u'?') == std::count(text.begin(), text.end(), '?'))
        CHECK(back == text);

    // Arbitrary units, unpaired surrogates included.
    const std::u16string raw = utf16FromLittleEndian(text);
    CHECK(utf16FromLittleEndian(utf16ToLittleEndian(raw)) == raw);
    const std::string encoded = codePage.fromUtf16(raw);
    CHECK(encoded.empty() == raw.empty());
    CHECK(codePage.fromUtf16(codePage.toUtf16(encoded)) == encoded);
}

void checkPath(std::string_view path, const PathSyntax& syntax) {
    const CodePage& codePage = syntax.codePage();
    const std::string_view name = syntax.namePart(path);
    const std::string_view folder = syntax.pathPart(path);
    CHECK(path.ends_with(name));
    CHECK(path.starts_with(folder) && folder.size() + name.size() == path.size());
    if (!folder.empty())
        CHECK(codePage.startsCharacter(path, folder.size() - 1));

    const std::string_view extension = syntax.extension(path);
    const std::string_view stem = syntax.withoutExtension(path);
    CHECK(name.ends_with(extension));
    CHECK(extension.empty() || extension.front() == '.');
    CHECK(extension.empty() || codePage.startsCharacter(path, path.size() - extension.size()));
    CHECK(path.starts_with(stem) && stem.size() + extension.size() == path.size());

    const std::string_view directory = syntax.directory(path);
    CHECK(folder.starts_with(directory));
    CHECK(directory.empty() == folder.empty());
    CHECK(directory.size() + 1 >= folder.size());

    const std::string withDelimiter = syntax.withTrailingDelimiter(path);
    if (syntax.endsWithDelimiter(path)) {
        CHECK(name.empty());
        CHECK(withDelimiter == path);
    } else {
        CHECK(withDelimiter == std::string(path) + syntax.separator());
    }
}

void checkTextRules(std::string_view a, std::string_view b, std::string_view c,
                    const CodePage& codePage) {
    CHECK(sameText(a, a, codePage));
    CHECK(sameText(a, b, codePage) == sameText(b, a, codePage));

    const std::string replaced = replaceAllIgnoreCase(a, b, c, codePage);
    if (b.empty()) {
        CHECK(replaced == a);
    } else if (b.size() != c.size()) {
        // Each replacement changes the size by the same step.
        const auto delta = static_cast<long>(a.size()) - static_cast<long>(replaced.size());
        const auto step = static_cast<long>(b.size()) - static_cast<long>(c.size());
        CHECK(delta % step == 0 && delta / step >= 0);
        CHECK(static_cast<std::size_t>(delta / step) * b.size() <= a.size());
    }
    if (!a.empty())
        CHECK(replaceAllIgnoreCase(a, a, c, codePage) == c);
}

void checkCommaText(std::string_view text, const CodePage& codePage) {
    const std::vector<std::string> items = splitCommaText(text, codePage);
    std::size_t bytes = 0;
    for (const std::string& item : items)
        bytes += item.size();
    CHECK(bytes <= text.size());
    CHECK(items.size() <= text.size());
}

class QuietObserver : public StringList::Observer {
public:
    void aboutToChange(const StringList::Change&) override {}
    void changed(const StringList::Change&) override {}
};

// Appends merged in batches and appends put in place one by one give the same order.
void checkSortedList(const std::vector<std::string_view>& texts, const CodePage& codePage) {
    StringList batched(codePage);
    StringList oneByOne(codePage);
    QuietObserver observer;
    oneByOne.setObserver(&observer);
    batched.setSorted(true);
    oneByOne.setSorted(true);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        batched.append(std::string(texts[i]));
        oneByOne.append(std::string(texts[i]));
        if (i % 5 == 4)
            (void)batched.lines();
    }
    const std::vector<std::string>& lines = batched.lines();
    CHECK(lines.size() == texts.size());
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const int order = batched.compare(lines[i - 1], lines[i]);
        CHECK(order <= 0);
        CHECK((order < 0) == (batched.compare(lines[i], lines[i - 1]) > 0));
    }
    CHECK(lines == oneByOne.lines());

    std::vector<std::string> given(texts.begin(), texts.end());
    std::vector<std::string> kept = lines;
    std::sort(given.begin(), given.end());
    std::sort(kept.begin(), kept.end());
    CHECK(given == kept);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string_view> fields = fieldsOf(input);
    const PathSyntax windows = PathSyntax::windows(cp932);
    const PathSyntax posix = PathSyntax::posix(utf8);

    checkLines(textToLines(input));
    checkPath(input, windows);
    checkPath(input, posix);
    checkPlaylists(input);
    for (std::string_view field : fields) {
        checkPath(field, windows);
        checkPath(field, posix);
        checkLine(field, windows);
        checkLine(field, posix);
    }
    for (const CodePage& codePage : {utf8, cp932}) {
        checkM3u(input, codePage);
        checkCharacters(input, codePage);
        checkCodePage(input, codePage);
        checkCommaText(input, codePage);
        checkTextRules(fieldAt(fields, 0), fieldAt(fields, 1), fieldAt(fields, 2), codePage);
        checkSortedList(fields, codePage);
    }
    return 0;
}
