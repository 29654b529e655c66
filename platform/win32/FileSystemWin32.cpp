#include "platform/FileErrors.h"
#include "platform/FileSystem.h"
#include "platform/PathSyntax.h"
#include "platform/Text.h"
#include "platform/win32/Win32.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace {

DWORD attributesOf(const std::string& path) {
    return ::GetFileAttributesW(widePath(path).c_str());
}

constexpr bool isDirectory(DWORD attributes) {
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

HeldText readWholeFile(const std::string& path) {
    // A folder cannot be opened this way, so it is turned down here; a device or a pipe (CON,
    // \\.\pipe\...) is turned down after, as it may never end.
    const Handle file(::CreateFileW(widePath(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file || ::GetFileType(file.get()) != FILE_TYPE_DISK)
        throw EFOpenError(path);
    // Read straight into memory that nothing clears first, one byte more than the size so
    // that the end shows without a second read when the file has not grown meanwhile.
    LARGE_INTEGER fileSize;
    std::size_t capacity =
        (::GetFileSizeEx(file.get(), &fileSize) ? static_cast<std::size_t>(fileSize.QuadPart) : 0) +
        1;
    std::shared_ptr<char[]> bytes = std::make_shared_for_overwrite<char[]>(capacity);
    std::size_t size = 0;
    for (;;) {
        if (size == capacity) {
            capacity *= 2;
            std::shared_ptr<char[]> larger = std::make_shared_for_overwrite<char[]>(capacity);
            std::memcpy(larger.get(), bytes.get(), size);
            bytes = std::move(larger);
        }
        // ReadFile reads at most 4 GiB at a time.
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(capacity - size, 1u << 30));
        DWORD got = 0;
        if (!::ReadFile(file.get(), bytes.get() + size, wanted, &got, nullptr))
            throw EReadError();
        if (got == 0) {
            const std::string_view text(bytes.get(), size);
            return HeldText(std::move(bytes), text);
        }
        size += got;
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

std::string volumeLabel(const std::string& folder) {
    // The volume's root: a drive or a share, or the folder a volume is mounted on.
    std::array<wchar_t, MAX_PATH + 1> root{};
    std::array<wchar_t, MAX_PATH + 1> label{};
    if (!::GetVolumePathNameW(widePath(folder).c_str(), root.data(),
                              static_cast<DWORD>(root.size())) ||
        !::GetVolumeInformationW(root.data(), label.data(), static_cast<DWORD>(label.size()),
                                 nullptr, nullptr, nullptr, nullptr, 0))
        return {};
    return ansiText(label.data());
}

int makeFolder(const std::string& path) {
    return ::CreateDirectoryW(widePath(path).c_str(), nullptr) ? 0
                                                               : static_cast<int>(::GetLastError());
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

std::optional<FileFacts> fileFacts(const std::string& path, int* osError) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(widePath(path).c_str(), GetFileExInfoStandard, &data)) {
        if (osError)
            *osError = static_cast<int>(::GetLastError());
        return std::nullopt;
    }
    return factsFrom(data);
}
