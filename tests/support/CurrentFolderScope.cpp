/*
 * Remembers the current folder on construction and returns to it on destruction.
 */
#include "support/CurrentFolderScope.h"

#include "platform/FileSystem.h"

#include <gtest/gtest.h>

CurrentFolderScope::CurrentFolderScope()
    : before_(currentFolder()) {}

// The delegated constructor runs first, so before_ holds the old folder before it changes.
CurrentFolderScope::CurrentFolderScope(const std::string& folder)
    : CurrentFolderScope() {
    if (!setCurrentFolder(folder))
        ADD_FAILURE() << "cannot enter " << folder;
}

CurrentFolderScope::~CurrentFolderScope() {
    if (!setCurrentFolder(before_))
        ADD_FAILURE() << "cannot go back to " << before_;
}
