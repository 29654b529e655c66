#pragma once

#include <string>
#include <string_view>

// What kandrel-cli's messages share.

inline constexpr std::string_view program = "kandrel-cli";

// An entry on one line of a message: control characters and bytes that are not characters
// of the code page are written as escapes (\n, \r, \xFF).
std::string oneLine(std::string_view entry);
