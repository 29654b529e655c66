#pragma once

#include <filesystem>
#include <string>

// A path of the program's byte strings (the system code page) as the standard library's file
// system and the OS's wide calls take it, converted as the platform converts it: on Windows
// from the ANSI code page to UTF-16, elsewhere the same bytes.
std::filesystem::path nativePath(const std::string& path);

// The other way: a path of the file system as the program's byte string.
std::string programPath(const std::filesystem::path& path);
