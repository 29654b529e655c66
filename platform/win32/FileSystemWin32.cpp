#include "platform/FileErrors.h"
#include "platform/FileSystem.h"
#include "platform/PathSyntax.h"
#include "platform/Text.h"
#include "platform/win32/Win32.h"

#include <algorithm>
#include <array>
#include <atomic>

namespace {

DWORD attributesOf(const std::string& path) {
    return ::GetFileAttributesW(widePath(path).c_str());
}

constexpr bool isDirectory(DWORD attributes) {
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The volume and the file index tell one folder from another. A folder whose identity
// cannot be read gets one of its own, so that it is never taken for a folder the walk is
// inside.
FolderId folderIdOf(const std::wstring& folder) {
    const Handle handle(::CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION information;
    if (handle && ::GetFileInformationByHandle(handle.get(), &information)) {
        return {information.dwVolumeSerialNumber,
                (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
    }
    static std::atomic<std::uint64_t> unknown = 0;
    return {~std::uint64_t{0}, unknown++};
}

// A name that the code page cannot hold would come out with "?" in it and name nothing; its
// short name, where the volume keeps one, still opens the file.
std::string entryName(const WIN32_FIND_DATAW& data) {
    bool lossy = false;
    std::string name = ansiText(data.cFileName, &lossy);
    if (lossy && data.cAlternateFileName[0] != L'\0')
        return ansiText(data.cAlternateFileName);
    return name;
}

class FindHandle {
public:
    explicit FindHandle(HANDLE handle)
        : handle_(handle) {}
    ~FindHandle() {
        if (handle_ != INVALID_HANDLE_VALUE)
            ::FindClose(handle_);
    }
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

} // namespace

std::string readWholeFile(const std::string& path) {
    // A folder cannot be opened this way, so it is turned down here; a device or a pipe (CON,
    // \\.\pipe\...) is turned down after, as it may never end.
    const Handle file(::CreateFileW(widePath(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file || ::GetFileType(file.get()) != FILE_TYPE_DISK)
        throw EFOpenError(path);
    std::string bytes;
    LARGE_INTEGER size;
    if (::GetFileSizeEx(file.get(), &size))
        bytes.reserve(static_cast<std::size_t>(size.QuadPart));
    std::array<char, 65536> buffer;
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got,
                        nullptr))
            throw EReadError();
        if (got == 0)
            return bytes;
        bytes.append(buffer.data(), got);
    }
}

std::string currentFolder() {
    std::wstring folder(::GetCurrentDirectoryW(0, nullptr), L'\0');
    folder.resize(::GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data()));
    return ansiText(folder);
}

bool setCurrentFolder(const std::string& path) {
    return ::SetCurrentDirectoryW(widePath(path).c_str()) != FALSE;
}

bool isFolder(const std::string& path) {
    return isDirectory(attributesOf(path));
}

bool isFile(const std::string& path) {
    const DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !isDirectory(attributes);
}

bool pathExists(const std::string& path) {
    return attributesOf(path) != INVALID_FILE_ATTRIBUTES;
}

ItemKind itemKind(const std::string& path) {
    const DWORD attributes = attributesOf(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return ItemKind::Missing;
    if (isDirectory(attributes))
        return ItemKind::Folder;
    const PathSyntax syntax = systemPathSyntax();
    const std::string_view extension = syntax.extension(path);
    for (const std::string_view program : {".exe", ".com", ".bat", ".cmd"}) {
        if (sameText(extension, program, syntax.codePage()))
            return ItemKind::Program;
    }
    return ItemKind::File;
}

bool isAbsolutePath(std::string_view path) {
    // ":" is never the second byte of a double-byte character.
    return path.starts_with('\\') || path.starts_with('/') || (path.size() >= 2 && path[1] == ':');
}

std::string absolutePath(const std::string& path, const std::string& currentFolder) {
    // Windows takes "." and ".." apart by the letters of the path before any link is
    // followed, so resolving them here names what Windows would open.
    std::wstring full = widePath(path);
    if (!isAbsolutePath(path))
        full = widePath(currentFolder) + L'\\' + full;
    std::wstring absolute(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFullPathNameW(full.c_str(), static_cast<DWORD>(absolute.size()),
                                                absolute.data(), nullptr);
        if (length == 0)
            return path;
        const bool fits = length < absolute.size();
        absolute.resize(length);
        if (fits)
            break;
    }
    // A final delimiter goes, except the one of a drive's root.
    if (absolute.size() > 3 && absolute.ends_with(L'\\'))
        absolute.pop_back();
    return ansiText(absolute);
}

std::optional<FolderListing> listFolder(const std::string& path, int* osError) {
    const PathSyntax syntax = systemPathSyntax();
    const std::wstring folder = widePath(syntax.withTrailingDelimiter(path));
    WIN32_FIND_DATAW data;
    // The standard information holds the short names, which stand in for names that the
    // code page cannot hold.
    const FindHandle search(::FindFirstFileExW((folder + L'*').c_str(), FindExInfoStandard, &data,
                                               FindExSearchNameMatch, nullptr,
                                               FIND_FIRST_EX_LARGE_FETCH));
    // A drive's empty root holds no "." to find.
    if (search.get() == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_NOT_FOUND) {
        if (osError)
            *osError = static_cast<int>(::GetLastError());
        return std::nullopt;
    }
    FolderListing listing;
    listing.id = folderIdOf(folder);
    if (search.get() != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring_view name = data.cFileName;
            if (name == L"." || name == L"..")
                continue;
            listing.entries.push_back(
                {entryName(data), (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
        } while (::FindNextFileW(search.get(), &data));
        // A listing cut short by an error would put only some of the entries in order.
        if (::GetLastError() != ERROR_NO_MORE_FILES) {
            if (osError)
                *osError = static_cast<int>(::GetLastError());
            return std::nullopt;
        }
    }
    const CodePage codePage = syntax.codePage();
    std::sort(listing.entries.begin(), listing.entries.end(),
              [&](const FolderEntry& a, const FolderEntry& b) {
                  return folderOrderLess(a.name, b.name, codePage);
              });
    return listing;
}
