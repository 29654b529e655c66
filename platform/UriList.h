#pragma once

#include <string>
#include <string_view>
#include <vector>

// The local paths of a text/uri-list, in order, as byte strings: percent escapes are
// decoded to bytes, so a name that is not valid UTF-8 arrives as the file system has it.
// Comment lines and URIs of other schemes or of other hosts are passed over.
std::vector<std::string> localPathsFromUriList(std::string_view uriList);
