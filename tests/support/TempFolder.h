#pragma once

#include <string>
#include <string_view>

// A fresh folder for one test, removed with everything in it afterwards.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder's path, without a final delimiter.
    const std::string& path() const { return path_; }
    // `relative` below the folder, its "/" written as the platform's delimiter.
    std::string operator/(std::string_view relative) const;

    // Creates the file (and the folders above it) with `bytes`; gives its path.
    std::string write(std::string_view relative, std::string_view bytes = {}) const;
    // Creates the folder and those above it; gives its path.
    std::string makeFolder(std::string_view relative) const;
    std::string makeLink(std::string_view relative, const std::string& target) const;

private:
    std::string path_;
};

std::string readBytes(const std::string& path);
