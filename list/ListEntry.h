#pragma once

#include "platform/PathSyntax.h"

#include <optional>
#include <string>
#include <string_view>

// The entry that a line of a list file gives, where it is not the line as written: a file
// URI gives its local path; a relative path, the path from `listFolder` (which ends with a
// delimiter). A path that names nothing, but would with its percent escapes decoded
// ("with%20space.flac", as players write names beside the list) or, where "/" is the
// separator, with its "\" taken for "/" (lists made on Windows), is taken so; a name that
// really holds them wins. None when the line stays as written: blank lines, "#" lines,
// other URLs and URIs of other hosts, and absolute paths without an escape, which are most
// lines and are told by their first bytes and a search for "%". Only a line with "%" or
// "\" costs a look at the file system.
std::optional<std::string> listEntry(std::string_view line, const std::string& listFolder,
                                     const PathSyntax& syntax = systemPathSyntax());

// The same for a location of a PLS or XSPF list, which is never a comment: "#start.wav" is
// a name.
std::optional<std::string> locationEntry(std::string_view location, const std::string& listFolder,
                                         const PathSyntax& syntax = systemPathSyntax());
