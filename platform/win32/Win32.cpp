/*
 * Converts names between the ANSI code page and UTF-16, and opens, identifies, describes and
 * deletes files for the other Win32 code. Names go in through widePath and come back through
 * ansiText. A handle from openFolder is passed to fileIdOf, whose result callers compare to see
 * whether two paths reach the same folder.
 */
#include "platform/win32/Win32.h"

#include <atomic>
#include <cwchar>
#include <iterator>

std::wstring widePath(std::string_view path) {
    if (path.empty())
        return {};
    const int size = static_cast<int>(path.size());
    std::wstring wide(path.size(), L'\0');
    // One unit per byte is room enough: a three-byte UTF-8 character becomes one unit, a four-byte
    // one two.
    const int length = ::MultiByteToWideChar(CP_ACP, 0, path.data(), size, wide.data(), size);
    wide.resize(static_cast<std::size_t>(length));
    return wide;
}

std::string ansiText(std::wstring_view text, bool* lossy) {
    if (lossy)
        *lossy = false;
    if (text.empty())
        return {};
    // UTF-8 holds every character and takes neither a default character nor flags.
    const bool utf8 = ::GetACP() == CP_UTF8;
    // Stays FALSE under UTF-8, where the call gets no pointer to it.
    BOOL usedDefault = FALSE;
    // No code page takes more than three bytes for a UTF-16 unit.
    std::string bytes(text.size() * 3, '\0');
    const int length = ::WideCharToMultiByte(CP_ACP, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, text.data(),
                                             static_cast<int>(text.size()), bytes.data(),
                                             static_cast<int>(bytes.size()), utf8 ? nullptr : "?",
                                             utf8 || !lossy ? nullptr : &usedDefault);
    bytes.resize(static_cast<std::size_t>(length));
    if (lossy)
        *lossy = usedDefault != FALSE;
    return bytes;
}

std::wstring temporaryNameBeside(const std::wstring& path, unsigned attempt) {
    static std::atomic<unsigned> counter = 0;
    // The separator stays with the folder, so "C:x" gives "C:"; a bare name gives an empty folder.
    const std::size_t slash = path.find_last_of(L"\\/:");
    const std::wstring folder = slash == std::wstring::npos ? L"" : path.substr(0, slash + 1);
    // The counter separates calls within one tick, the process id separates processes. Names can
    // still collide, hence `attempt`.
    const unsigned long long seed = ::GetTickCount64() * 2654435761u ^ ::GetCurrentProcessId() ^
                                    (counter++ * 40503u) ^ (attempt * 7919u);
    // Needs 11 units: two for the prefix, eight hex digits and the null.
    wchar_t name[16];
    std::swprintf(name, std::size(name), L".~%08llx", seed & 0xFFFFFFFFull);
    return folder + name;
}

bool removeFile(const std::wstring& path) {
    if (::DeleteFileW(path.c_str()))
        return true;
    // DeleteFileW refuses read-only files, so the attributes are reset before a second try.
    return ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL) && ::DeleteFileW(path.c_str());
}

HANDLE openFolder(const std::wstring& folder) {
    // CreateFileW opens a folder only with FILE_FLAG_BACKUP_SEMANTICS. The caller must close the
    // handle.
    const HANDLE handle =
        ::CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

std::optional<FolderId> fileIdOf(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION information;
    if (!::GetFileInformationByHandle(handle, &information))
        return std::nullopt;
    return FolderId{information.dwVolumeSerialNumber,
                    (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
}

FileFacts factsFrom(const WIN32_FILE_ATTRIBUTE_DATA& data) {
    // FILETIME counts 100 ns from 1601; 11,644,473,600 s lie between that and 1970.
    const std::int64_t ticks =
        static_cast<std::int64_t>((std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) |
                                  data.ftLastWriteTime.dwLowDateTime);
    // Ticks become nanoseconds since 1970: 116444736010000000 leaves 10,000,000 ticks, or
    // 1,000,000,000 ns. Being signed, earlier times come out negative.
    return {(data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0,
            (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow,
            (ticks - 116444736000000000LL) * 100};
}
