#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The local paths of a text/uri-list, in order, as byte strings: percent escapes are
// decoded to bytes, so a name that is not valid UTF-8 arrives as the file system has it.
// Comment lines and URIs of other schemes or of other hosts are passed over.
std::vector<std::string> localPathsFromUriList(std::string_view uriList);

// The local path of one file URI, decoded as above: "file:///m/a%20b.mp3",
// "file://localhost/m/a%20b.mp3" and "file:/m/a%20b.mp3" give "/m/a b.mp3". None for another
// scheme or host, and for an escape of a zero byte, which no path can hold.
std::optional<std::string> fileUriPath(std::string_view uri);

// `text` with each escape ("%" and two hex digits) replaced by the byte it stands for; a
// "%" without two hex digits stays as it is.
std::string percentDecoded(std::string_view text);

// Whether `text` holds such an escape.
bool holdsPercentEscape(std::string_view text);
