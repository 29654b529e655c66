#pragma once

#include "platform/FileSystem.h"
#include "platform/FolderListing.h"

#include <optional>
#include <string>
#include <string_view>
#include <windows.h>

// What the Win32 files of the platform share: paths handed between the program's byte
// strings (the ANSI code page, as the "A" calls take them) and the "W" calls, and owned
// handles.

// `path` as the "W" calls take it.
std::wstring widePath(std::string_view path);

// A name from a "W" call in the ANSI code page. What the code page cannot hold becomes "?",
// never a look-alike (no best fit): "?" names nothing, a look-alike may name another file.
// `lossy` tells whether that happened.
std::string ansiText(std::wstring_view text, bool* lossy = nullptr);

// A handle closed at the end of its scope; INVALID_HANDLE_VALUE and null both stand for none.
class Handle {
public:
    explicit Handle(HANDLE handle)
        : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    ~Handle() {
        if (handle_)
            ::CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    explicit operator bool() const { return handle_ != nullptr; }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

// A folder opened to tell which it is, whoever renames or removes it meanwhile; nothing
// when it cannot be opened (GetLastError tells why).
HANDLE openFolder(const std::wstring& folder);

// The volume and the file index of an open file or folder, which tell it from every other.
std::optional<FolderId> fileIdOf(HANDLE handle);

// The facts of a file from what GetFileAttributesExW gives.
FileFacts factsFrom(const WIN32_FILE_ATTRIBUTE_DATA& data);

// A name in the folder of `path` (a wide path) that nothing had a moment ago, for a file
// that is put in place under `path` once it is complete. Short, so that it fits wherever
// `path` fits; `attempt` counts the tries after a name was found taken.
std::wstring temporaryNameBeside(const std::wstring& path, unsigned attempt);

// Deletes the file, a read-only one too (a copy takes its source's attributes).
bool removeFile(const std::wstring& path);
