#pragma once

#include <string>

// Makes `folder` the current folder until the end of the scope, then the one before it again.
// Without a folder, only brings the current folder back, around code that changes it itself
// (the save dialog does).
class CurrentFolderScope {
public:
    CurrentFolderScope();
    explicit CurrentFolderScope(const std::string& folder);
    ~CurrentFolderScope();
    CurrentFolderScope(const CurrentFolderScope&) = delete;
    CurrentFolderScope& operator=(const CurrentFolderScope&) = delete;

private:
    std::string before_;
};
