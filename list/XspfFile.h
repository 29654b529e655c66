#pragma once

#include "list/ListFault.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A track of an XSPF list: its first location, and what the list says of it.
struct XspfTrack {
    std::string location;
    std::string title;
    std::string creator;
    std::optional<std::int64_t> milliseconds; // its duration
    bool operator==(const XspfTrack&) const = default;
};

// The tracks of an XSPF list, as players and the desktop's playlist library write it:
//   <playlist version="1" xmlns="http://xspf.org/ns/0/">
//     <trackList>
//       <track><location>file:///music/a%20b.flac</location><title>A</title></track>
// Each track with a location, in document order, in UTF-8 with blanks around each text
// taken off. A byte of a UTF-8 document that is no part of a UTF-8 character (a name that is
// not UTF-8, written as its own bytes) is read as its percent escape, "%E9". None when the
// document is no XSPF list: it does not start as XML whose root element is a playlist.
struct XspfList {
    std::vector<XspfTrack> tracks;
    // A document that stops being well-formed gives the tracks before that point; a track
    // whose location uses an entity that the document does not hold is left out, and a
    // title or creator that does is left empty; a build without an XML parser gives none at
    // all.
    std::vector<ListFault> faults;
};

std::optional<XspfList> xspfTracks(std::string_view document);
