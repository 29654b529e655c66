#pragma once

#include "list/ListFault.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The locations of an XSPF list, as players and the desktop's playlist library write it:
//   <playlist version="1" xmlns="http://xspf.org/ns/0/">
//     <trackList>
//       <track><location>file:///music/a%20b.flac</location><title>A</title></track>
// The first location of each track, in document order, in UTF-8 with blanks around it
// taken off; titles and the rest are no entries. None when the document is no XSPF list:
// it does not start as XML whose root element is a playlist.
struct XspfList {
    std::vector<std::string> locations;
    // A document that stops being well-formed gives the locations before that point; a
    // track whose location uses an entity that the document does not hold gives none; a
    // build without an XML parser gives none at all.
    std::vector<ListFault> faults;
};

std::optional<XspfList> xspfLocations(std::string_view document);
