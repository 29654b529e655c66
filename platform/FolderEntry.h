#pragma once

#include <string>

// An entry of a folder with a name of its own (see listMatching in FolderSearch.h).
struct FolderEntry {
    std::string name;
    bool isFolder = false; // a link to a folder counts as a folder
};
