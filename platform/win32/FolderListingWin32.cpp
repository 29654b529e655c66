// Folder listings through FindFirstFileExW, in the order every platform gives them.
#include "platform/FolderListing.h"
#include "platform/PathSyntax.h"
#include "platform/win32/Win32.h"

#include <atomic>

namespace {

// The volume and the file index tell one folder from another. A folder whose identity
// cannot be read gets one of its own, so that it is never taken for a folder the walk is
// inside.
FolderId folderIdOf(const std::wstring& folder) {
    const Handle handle(openFolder(folder));
    if (const auto id = handle ? fileIdOf(handle.get()) : std::nullopt)
        return *id;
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

std::optional<FolderListing> listFolder(const std::string& path, int* osError,
                                        const FolderOrder& order) {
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
            listing.add(entryName(data), (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
        } while (::FindNextFileW(search.get(), &data));
        // A listing cut short by an error would put only some of the entries in order.
        if (::GetLastError() != ERROR_NO_MORE_FILES) {
            if (osError)
                *osError = static_cast<int>(::GetLastError());
            return std::nullopt;
        }
    }
    listing.sort(order, syntax.codePage());
    return listing;
}
