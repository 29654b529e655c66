#pragma once

#include "platform/HeldText.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Paths and what they name, as the platform's byte strings; and a whole file read at once.
// Saving, copying and listing folders have headers of their own (FileSaver.h, CopyFile.h,
// FolderListing.h).

// The whole file, in memory of its own. Throws EFOpenError when it cannot be opened for
// reading or is not a regular file (a folder, a FIFO, a device), at once and without waiting
// for a writer; EReadError when it cannot be read to the end.
HeldText readWholeFile(const std::string& path);

// The process's current folder, empty when it cannot be found (it was removed, or a folder
// above it cannot be read); and a change of it, false when the folder cannot be entered.
std::string currentFolder();
bool setCurrentFolder(const std::string& path);

// Whether `path` names a folder (following links) or something that is not one.
bool isFolder(const std::string& path);
bool isFile(const std::string& path);
bool pathExists(const std::string& path);

// Makes the folder `path` (its parent must exist). Gives 0, or the OS's error code (see
// osErrorText) when it cannot be made.
int makeFolder(const std::string& path);

// The label of the file system mounted at `folder` ("MUSIC"), as the file system holds it;
// empty when it has none, or when the platform cannot tell it for that kind of file system.
std::string volumeLabel(const std::string& folder);

// What an item on disk is, as the shell tells it by its icon (a link is followed).
enum class ItemKind { Missing, Folder, Program, File };
ItemKind itemKind(const std::string& path);

// Whether `path` starts from a root, so that no current folder is needed to find it.
bool isAbsolutePath(std::string_view path);

// `path` made absolute against `currentFolder` without resolving links: "." elements and
// repeated or final delimiters are dropped, ".." stays (on Windows it goes with the element
// before it, as Windows itself takes it, links or not).
std::string absolutePath(const std::string& path, const std::string& currentFolder);

// What a copy needs to know of a file: whether it is one, its size and when it was written.
struct FileFacts {
    bool regular = false; // a regular file, not a folder, a device or a FIFO
    std::uint64_t size = 0;
    std::int64_t modified = 0; // nanoseconds since 1970
};

// The facts of the file at `path` (a link is followed); nothing when it cannot be looked at,
// with `osError`, when given, telling why.
std::optional<FileFacts> fileFacts(const std::string& path, int* osError = nullptr);
