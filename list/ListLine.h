#pragma once

#include "platform/PathSyntax.h"

#include <string_view>

// What a line of a list file is, for the rules that treat the paths in it apart from the
// rest: players read "#" lines as comments and directives (#EXTM3U, #EXTINF:215,AC/DC -
// Live), URLs as streams, and relative paths against the list file's folder.
enum class ListLine {
    Blank,    // empty, or blanks and tabs alone
    Comment,  // "#" is its first character after blanks and tabs
    FileUri,  // file:/..., file:///..., file://host/...
    Url,      // any other scheme://...
    Absolute, // a path from a root: "/..." here, and Windows' "C:\...", "C:/..." and
              // "\\server\..." anywhere, as lists made on Windows hold them
    Relative, // any other path
};

ListLine listLineKind(std::string_view line, const PathSyntax& syntax = systemPathSyntax());
