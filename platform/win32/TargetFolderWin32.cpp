// The folder copied into, held by its handle.
#include "platform/PathSyntax.h"
#include "platform/TargetFolder.h"
#include "platform/win32/CopyByPath.h"
#include "platform/win32/Win32.h"

#include <utility>

std::optional<TargetFolder> TargetFolder::open(const std::string& path, CopyFailure* failure) {
    // Held open, so that the folder cannot be removed while copies go into it, and known by
    // its identity, so that a path that has come to name another folder is found out.
    const HANDLE handle = openFolder(widePath(path));
    const auto id = handle ? fileIdOf(handle) : std::nullopt;
    if (!id) {
        const DWORD error = ::GetLastError();
        if (handle)
            ::CloseHandle(handle);
        // The folder itself not found is a folder missing, as a path through it would be.
        if (failure)
            *failure = folderFailure(error);
        return std::nullopt;
    }
    return TargetFolder(path, reinterpret_cast<std::intptr_t>(handle), *id);
}

TargetFolder::TargetFolder(TargetFolder&& other) noexcept
    : path_(std::move(other.path_))
    , handle_(std::exchange(other.handle_, -1))
    , id_(other.id_) {}

TargetFolder& TargetFolder::operator=(TargetFolder&& other) noexcept {
    if (this != &other) {
        if (handle_ != -1)
            ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
        path_ = std::move(other.path_);
        handle_ = std::exchange(other.handle_, -1);
        id_ = other.id_;
    }
    return *this;
}

TargetFolder::~TargetFolder() {
    if (handle_ != -1)
        ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

bool TargetFolder::isStillThere() const {
    const Handle folder(openFolder(widePath(path_)));
    return folder && fileIdOf(folder.get()) == id_;
}

// Windows makes files by path alone, short of its native calls: the copy goes to the
// folder's path, which isStillThere has vouched for since the last copy.
CopyResult TargetFolder::copy(const std::string& source, std::string_view name,
                              std::stop_token stop) const {
    return copyByPath(source, systemPathSyntax().withTrailingDelimiter(path_) + std::string(name),
                      std::move(stop));
}
