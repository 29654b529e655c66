#pragma once

#include "platform/StringList.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The directives of extended M3U lists, as players write them:
//   #EXTM3U
//   #PLAYLIST:Party
//   #EXTINF:215,Artist - Title
//   #EXTVLCOPT:start-time=5
//   /music/a.flac
// "#EXTM3U", "#PLAYLIST" and "#EXTENC" describe the whole list; "#EXTINF" (length and
// title), "#EXTVLCOPT", "#EXTGRP", "#EXTALB" and "#EXTART" the entry after them, which a
// player reads them for, whatever comes between.

// What `line` is to the entries around it: a directive of the list or of the next entry, an
// entry (a path or URL), or a comment or blank line of its own.
StringList::LineRole m3uLineRole(std::string_view line);

// Whether `line` is the directive `name` ("#EXTENC"), with blanks before it as players allow.
bool isDirective(std::string_view line, std::string_view name);

// The "#EXTINF" line for an entry `seconds` long (-1 when unknown) titled `title`:
// "#EXTINF:215,Artist - Title". A line break or tab in the title is a blank there.
std::string extInfLine(std::optional<std::int64_t> seconds, std::string_view title);
