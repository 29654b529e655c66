#pragma once

// For the tests that link the list layer: a list as the lines of its list file, its head
// first and each entry below its lead.
#include "list/ListFile.h"
#include "platform/Text.h"

#include <string>
#include <vector>

inline std::vector<std::string> writtenLines(const StringList& list) {
    std::string text;
    writeListPieces(list, ListEncoding::CodePage, list.codePage(),
                    [&text](std::string_view piece) { text += piece; });
    return textToLines(text);
}
