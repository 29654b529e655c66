// Saving a file: a temporary file beside it, then a replace of the old one.
#include "platform/FileErrors.h"
#include "platform/FileSaver.h"
#include "platform/win32/Win32.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

struct FileSaver::State {
    std::string path;
    std::wstring temporary;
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
    for (unsigned attempt = 0; attempt < 16 && s.fd < 0; ++attempt) {
        s.temporary = temporaryNameBeside(target, attempt);
        s.fd =
            ::_wopen(s.temporary.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                     _S_IREAD | _S_IWRITE);
        if (s.fd < 0 && errno != EEXIST)
            break;
    }
    if (s.fd < 0)
        throw EFCreateError(path);
}

FileSaver::~FileSaver() = default;

void FileSaver::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const unsigned piece = static_cast<unsigned>(std::min<std::size_t>(bytes.size(), INT_MAX));
        const int written = ::_write(state_->fd, bytes.data(), piece);
        if (written <= 0)
            throw EWriteError();
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void FileSaver::commit() {
    State& s = *state_;
    const bool flushed = ::_commit(s.fd) == 0;
    const int fd = s.fd;
    s.fd = -1;
    if (::_close(fd) != 0 || !flushed) {
        removeFile(s.temporary);
        throw EWriteError();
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
        ::SetFileAttributesW(target.c_str(), attributes);
        return;
    }
    if (::GetLastError() == ERROR_FILE_NOT_FOUND &&
        ::MoveFileExW(s.temporary.c_str(), target.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return;
    removeFile(s.temporary);
    throw EFCreateError(s.path);
}
