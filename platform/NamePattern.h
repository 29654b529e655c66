#pragma once

#include "platform/CodePage.h"

#include <string_view>

// Whether a file name matches a name pattern as the folder search of the Windows shell
// takes one, short names aside (Linux has none, so "*.htm" never matches "page.html"):
//
// - "*" matches any run of characters, none included; "?" exactly one character, a
//   double-byte or multi-byte one as a whole. There is no escape: "[" is itself.
// - Letters are compared without regard to case (sameText, character by character).
// - A pattern ending in ".*" also matches what the pattern without that ".*" matches, so
//   "*.*" matches every name and "song.*" matches "song".
// - A pattern ending in "." stands for a name without an extension: its final dots are
//   dropped and the name may hold no dot at all, so "*." matches "README" but not
//   "a.txt" or ".profile", and "readme." matches "readme".
// - Names starting with a dot are ordinary names: "*" matches ".profile".
// - An empty pattern matches nothing.
bool matchesNamePattern(std::string_view name, std::string_view pattern, const CodePage& codePage);
