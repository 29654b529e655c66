/*
 * Reads the text of a PLS list in one pass, then sorts and joins what it found. The pass gathers
 * files, titles and lengths apart, since a title may come before its file or have none. Files are
 * then put in the order of their numbers, and each looks up its title and length by number. The
 * entries hold views, not copies, so the text must outlive them.
 */
#include "list/PlsFile.h"

#include "platform/Text.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace {

constexpr std::string_view blanks = " \t";

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool sameAscii(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return asciiLower(x) == asciiLower(y);
           });
}

bool isDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Numbers of any length in their order: without leading zeros, a shorter one is smaller.
std::string_view withoutLeadingZeros(std::string_view digits) {
    // Of "000" one zero stays. The digits must not be empty, or size() - 1 would wrap; isDigits
    // sees to that before a number is stored.
    return digits.substr(std::min(digits.find_first_not_of('0'), digits.size() - 1));
}

bool numberLess(std::string_view a, std::string_view b) {
    a = withoutLeadingZeros(a);
    b = withoutLeadingZeros(b);
    // With equal lengths, byte order is number order; "9" comes before "10" by length. Nothing is
    // converted, so no number overflows.
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// Numbers in their order, for keys "01" and "1" alike.
struct NumberLess {
    bool operator()(std::string_view a, std::string_view b) const { return numberLess(a, b); }
};

struct Numbered {
    std::string_view number;
    std::string_view location;
};

// A length in seconds as players write it; none for -1 (unknown) or what is no number.
std::optional<std::int64_t> secondsOf(std::string_view value) {
    std::int64_t seconds = -1;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    // The whole value must be used up: "215s" gives none, as does a number too large.
    if (error != std::errc() || end != value.data() + value.size() || seconds < 0)
        return std::nullopt;
    return seconds;
}

} // namespace

std::optional<std::vector<PlsEntry>> plsEntries(std::string_view text) {
    std::optional<bool> isPls; // told by the first line that is not blank
    bool inPlaylist = false;
    std::vector<Numbered> files;
    std::map<std::string_view, std::string_view, NumberLess> titles, lengths;
    forEachLine(text, [&](std::string_view line) {
        const std::string_view content = trimmed(line);
        if (content.empty() || (isPls && !*isPls))
            return;
        // The first line that is not blank settles isPls for good; later headers only switch
        // inPlaylist, so keys after another section's header are skipped until "[playlist]" comes
        // again.
        if (!isPls || content.starts_with('[')) {
            inPlaylist = sameAscii(content, "[playlist]");
            isPls = isPls.value_or(inPlaylist);
            return;
        }
        const std::size_t equals = line.find('=');
        if (!inPlaylist || equals == std::string_view::npos)
            return;
        const std::string_view key = trimmed(line.substr(0, equals));
        // "File12" splits into "File" and "12". "NumberOfEntries" leaves no digits and "File1a"
        // leaves "1a", so both are passed over.
        const std::size_t digits = std::min(key.find_first_of("0123456789"), key.size());
        const std::string_view name = key.substr(0, digits);
        const std::string_view number = key.substr(digits);
        if (!isDigits(number))
            return;
        // Blanks after "=" are the writer's layout, as in other INI files.
        std::string_view value = line.substr(equals + 1);
        value.remove_prefix(std::min(value.find_first_not_of(blanks), value.size()));
        // A repeated File number adds another entry, while emplace keeps the first Title or Length
        // of a number.
        if (sameAscii(name, "file") && !value.empty())
            files.push_back({number, value});
        else if (sameAscii(name, "title"))
            titles.emplace(number, value);
        else if (sameAscii(name, "length"))
            lengths.emplace(number, trimmed(value));
    });
    if (!isPls.value_or(false))
        return std::nullopt;
    // Stable, so that files with equal numbers, such as "1" and "01", stay in the order of the
    // text.
    std::stable_sort(files.begin(), files.end(), [](const Numbered& a, const Numbered& b) {
        return numberLess(a.number, b.number);
    });
    std::vector<PlsEntry> entries;
    for (const Numbered& file : files) {
        PlsEntry& entry = entries.emplace_back(PlsEntry{file.location, {}, std::nullopt});
        if (const auto title = titles.find(file.number); title != titles.end())
            entry.title = title->second;
        if (const auto length = lengths.find(file.number); length != lengths.end())
            entry.seconds = secondsOf(length->second);
    }
    return entries;
}
