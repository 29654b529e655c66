#pragma once

#include "platform/PathSyntax.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The filters of the filter box, in its order: the box's item index is the filter's value.
enum class FileFilter { All, Sound, Movie, Image };

inline constexpr std::array<FileFilter, 4> fileFilters = {FileFilter::All, FileFilter::Sound,
                                                          FileFilter::Movie, FileFilter::Image};

// The filter box's item at `index`, or none for -1 and any index past the last item.
std::optional<FileFilter> fileFilterAt(int index);

// The extensions a filter lets through, as the filter box's masks are written:
// "*.wav;*.mp3;...", or "*.*" for every file.
std::string_view filterMask(FileFilter filter);

// What a filter text of the user's own means: the filter box's typed text, or
// kandrel-cli --filter's. Its masks are separated by ";" (or by commas and blanks).
// A text with a wildcard is masks as written ("*.flac;*.mp3", "track??.*"), matched against
// whole names as the shell's folder search takes them (see matchesNamePattern). A text
// without one names extensions, as users write them: "mp3", ".mp3", "mp3;flac" and
// "MP3 FLAC" mean "*.mp3" and so on. A text without any mask means every file.
struct TypedFilter {
    // The masks as the filter box's items write them: "*.mp3;*.flac", "*.*" for every file.
    std::string mask;
    // Why part of the text can match no file, for the user; empty when all of it can. The
    // mask holds that part all the same: it lets nothing through, the rest works.
    std::string fault;
};
TypedFilter typedFilter(std::string_view text, const PathSyntax& syntax = systemPathSyntax());

// The masks of a filter text one by one. Separators in a row give no empty mask, which
// would match nothing.
std::vector<std::string> masksOf(std::string_view text, const CodePage& codePage);

// The filter's name on the command line: "all", "sound", "movie", "image".
std::string_view filterName(FileFilter filter);
std::optional<FileFilter> filterNamed(std::string_view name);
