#pragma once

#include <array>
#include <optional>
#include <string_view>

// The filters of the filter box, in its order: the box's item index is the filter's value.
enum class FileFilter { All, Sound, Movie, Image };

inline constexpr std::array<FileFilter, 4> fileFilters = {FileFilter::All, FileFilter::Sound,
                                                          FileFilter::Movie, FileFilter::Image};

// The filter box's item at `index`, or none for -1 and any index past the last item.
std::optional<FileFilter> fileFilterAt(int index);

// The extensions a filter lets through, as the filter box's masks are written:
// "*.wav;*.mp3;...", or "*.*" for every file.
std::string_view filterMask(FileFilter filter);

// Whether a filter text is a mask of the user's own ("*.flac;*.mp3", "track??.*"): one
// that holds a wildcard. Masks are matched against whole names, as the shell's folder search
// takes them (see matchesNamePattern); a text without a wildcard would only name files.
bool isMaskText(std::string_view text);

// The filter's name on the command line: "all", "sound", "movie", "image".
std::string_view filterName(FileFilter filter);
std::optional<FileFilter> filterNamed(std::string_view name);
