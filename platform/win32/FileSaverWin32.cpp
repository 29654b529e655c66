// Saving a file: a temporary file beside it, then a replace of the old one.
#include "platform/FileErrors.h"
#include "platform/FileSaver.h"
#include "platform/PathSyntax.h"
#include "platform/RemoveOnSignal.h"
#include "platform/TargetFolder.h"
#include "platform/win32/Win32.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <fcntl.h>
#include <io.h>
#include <memory>

namespace {

// A new file only, and one that Ctrl-C's handler may delete while it is open here.
int createTemporary(const std::wstring& path) {
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return -1;
    const int fd = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(file), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        ::CloseHandle(file);
        removeFile(path);
    }
    return fd;
}

// The OS's code for why the C runtime's last call failed, read straight after it.
int lastWriteError() {
    const DWORD error = ::GetLastError();
    if (errno == ENOSPC)
        return ERROR_DISK_FULL; // a write that took nothing
    return error != 0 ? static_cast<int>(error) : ERROR_WRITE_FAULT;
}

// The path of `name` in `folder`, which a save by path may write: a plain name, under which
// is nothing, or a file that is no link (a reparse point may lead out of the folder).
std::string pathInFolder(const TargetFolder& folder, std::string_view name) {
    const PathSyntax syntax = systemPathSyntax();
    const std::string path = syntax.withTrailingDelimiter(folder.path()) + std::string(name);
    if (name.empty() || name == "." || name == ".." || syntax.namePart(path) != name ||
        name.find('/') != std::string_view::npos)
        throw EFCreateError(path);
    const DWORD attributes = ::GetFileAttributesW(widePath(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)))
        throw ENotReplacedError(path);
    return path;
}

} // namespace

struct FileSaver::State {
    std::string path;
    std::wstring temporary;
    std::unique_ptr<RemoveOnSignal> guard; // the temporary's, until it is put in place
    int fd = -1;

    // A save that ends before it is put in place leaves no temporary file.
    ~State() {
        if (fd >= 0) {
            ::_close(fd);
            removeFile(temporary);
        }
    }
};

FileSaver::FileSaver(const std::string& path)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.path = path;
    const std::wstring target = widePath(path);
    // Taken only if nothing has the name, so that no file of another is ever written.
    // Guarded before it exists, so that no Ctrl-C finds it made and unguarded.
    for (unsigned attempt = 0; attempt < 16 && s.fd < 0; ++attempt) {
        s.temporary = temporaryNameBeside(target, attempt);
        s.guard = std::make_unique<RemoveOnSignal>(ansiText(s.temporary));
        s.fd = createTemporary(s.temporary);
        if (s.fd < 0 && ::GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    if (s.fd < 0)
        throw EFCreateError(path);
}

// Windows makes files by path alone, short of its native calls: the save goes to the folder's
// path, which the caller has found to be the folder held.
FileSaver::FileSaver(const TargetFolder& folder, std::string_view name)
    : FileSaver(pathInFolder(folder, name)) {}

FileSaver::~FileSaver() = default;

void FileSaver::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const unsigned piece = static_cast<unsigned>(std::min<std::size_t>(bytes.size(), INT_MAX));
        const int written = ::_write(state_->fd, bytes.data(), piece);
        if (written <= 0)
            throw EWriteError(state_->path, written == 0 ? ERROR_DISK_FULL : lastWriteError());
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void FileSaver::commit() {
    State& s = *state_;
    const bool flushed = ::_commit(s.fd) == 0;
    int error = flushed ? 0 : lastWriteError();
    const int fd = s.fd;
    s.fd = -1;
    if (::_close(fd) != 0 && flushed)
        error = lastWriteError();
    if (error != 0) {
        removeFile(s.temporary);
        throw EWriteError(s.path, error);
    }
    // ReplaceFileW keeps what the old file had beyond its bytes: owner, access rights,
    // creation time, and attributes, which are set again for the replacements that lose them
    // (Wine's). A folder is never replaced, empty or not; a target that is not there yet is
    // simply given the name.
    const std::wstring target = widePath(s.path);
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        removeFile(s.temporary);
        throw EFCreateError(s.path);
    }
    if (::ReplaceFileW(target.c_str(), s.temporary.c_str(), nullptr,
                       REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
        s.guard.reset(); // the name is the file's own now
        ::SetFileAttributesW(target.c_str(), attributes);
        return;
    }
    if (::GetLastError() == ERROR_FILE_NOT_FOUND &&
        ::MoveFileExW(s.temporary.c_str(), target.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        s.guard.reset();
        return;
    }
    removeFile(s.temporary);
    throw EFCreateError(s.path);
}
