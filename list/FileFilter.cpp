#include "list/FileFilter.h"

#include "platform/Catalog.h"
#include "platform/Text.h"

#include <algorithm>

namespace {

struct FilterText {
    std::string_view name;
    std::string_view mask;
};

// The long-standing extensions come first, in their order, so that a hint showing the mask
// still begins as it always did; today's formats follow.
constexpr std::array<FilterText, fileFilters.size()> filterTexts = {{
    {"all", "*.*"},
    {"sound", "*.wav;*.mp3;*.mid;*.midi;*.wma;"
              "*.flac;*.ogg;*.oga;*.opus;*.m4a;*.aac;*.aif;*.aiff;*.ape;*.wv;*.dsf"},
    {"movie", "*.mpg;*.mpeg;*.avi;*.mov;*.dat;*.wmv;*.mp2;*.mpe;"
              "*.mp4;*.m4v;*.mkv;*.webm;*.ts;*.m2ts;*.3gp;*.flv;*.ogv;"},
    {"image", "*.bmp;*.jpg;*.jpeg;*.gif;*.png;*.psp;*.psd;*.ai;"
              "*.webp;*.heic;*.heif;*.avif;*.tif;*.tiff;*.svg"},
}};

const FilterText& textOf(FileFilter filter) {
    return filterTexts[static_cast<std::size_t>(filter)];
}

bool holdsWildcard(std::string_view text) {
    return text.find_first_of("*?") != std::string_view::npos;
}

// One mask as a filter text holds it, quoted where blanks or commas would part it.
std::string maskText(const std::string& mask, const CodePage& codePage) {
    if (masksOf(mask, codePage) == std::vector{mask})
        return mask;
    std::string quoted = "\"";
    for (const char c : mask) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

// "*.mp3" for "mp3", ".mp3" or "mp3.": dots around an extension are how users set it off.
// Only dots name no extension at all.
std::optional<std::string> extensionMask(std::string_view piece, const CodePage& codePage) {
    const std::size_t first = piece.find_first_not_of('.');
    if (first == std::string_view::npos)
        return std::nullopt;
    // "." is never the trail byte of a double-byte character.
    const std::size_t last = piece.find_last_not_of('.');
    return maskText("*." + std::string(piece.substr(first, last - first + 1)), codePage);
}

} // namespace

std::vector<std::string> masksOf(std::string_view text, const CodePage& codePage) {
    std::string commaText(text);
    std::replace(commaText.begin(), commaText.end(), ';', ',');
    std::vector<std::string> masks = splitCommaText(commaText, codePage);
    std::erase(masks, std::string());
    return masks;
}

TypedFilter typedFilter(std::string_view text, const PathSyntax& syntax) {
    const CodePage& codePage = syntax.codePage();
    const std::vector<std::string> pieces = masksOf(text, codePage);
    TypedFilter filter;
    // A name has no folder in it, so such a mask can only be a mistake.
    const auto inFolder = std::find_if(pieces.begin(), pieces.end(), [&](const std::string& piece) {
        return !syntax.pathPart(piece).empty();
    });
    if (inFolder != pieces.end())
        filter.fault =
            userText("「%1」にはフォルダの区切りがあります。フィルタはファイルの名前にだけ合います",
                     {*inFolder});
    if (holdsWildcard(text)) {
        filter.mask = text;
        return filter;
    }
    for (const std::string& piece : pieces) {
        if (const std::optional<std::string> mask = extensionMask(piece, codePage)) {
            if (!filter.mask.empty())
                filter.mask += ';';
            filter.mask += *mask;
        }
    }
    if (filter.mask.empty())
        filter.mask = filterMask(FileFilter::All);
    return filter;
}

std::optional<FileFilter> fileFilterAt(int index) {
    if (index < 0 || index >= static_cast<int>(fileFilters.size()))
        return std::nullopt;
    return fileFilters[static_cast<std::size_t>(index)];
}

std::string_view filterMask(FileFilter filter) {
    return textOf(filter).mask;
}

std::string_view filterName(FileFilter filter) {
    return textOf(filter).name;
}

std::optional<FileFilter> filterNamed(std::string_view name) {
    for (const FileFilter filter : fileFilters) {
        if (filterName(filter) == name)
            return filter;
    }
    return std::nullopt;
}
