#include "list/FileFilter.h"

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

} // namespace

std::optional<FileFilter> fileFilterAt(int index) {
    if (index < 0 || index >= static_cast<int>(fileFilters.size()))
        return std::nullopt;
    return fileFilters[static_cast<std::size_t>(index)];
}

std::string_view filterMask(FileFilter filter) {
    return textOf(filter).mask;
}

bool isMaskText(std::string_view text) {
    return text.find_first_of("*?") != std::string_view::npos;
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
