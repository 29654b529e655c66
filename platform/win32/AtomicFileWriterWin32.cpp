// Saving a file: a temporary file beside it, then a replace of the old one.
#include "platform/FileErrors.h"
#include "platform/FileSystem.h"
#include "platform/win32/Win32.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

AtomicFileWriter::AtomicFileWriter(const std::string& path)
    : path_(path)
    , target_(path) {
    const std::wstring target = widePath(target_);
    // Taken only if nothing has the name, so that no file of another is ever written.
    for (unsigned attempt = 0; attempt < 16 && fd_ < 0; ++attempt) {
        const std::wstring temporary = temporaryNameBeside(target, attempt);
        fd_ = ::_wopen(temporary.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                       _S_IREAD | _S_IWRITE);
        if (fd_ >= 0)
            temporary_ = ansiText(temporary);
        else if (errno != EEXIST)
            break;
    }
    if (fd_ < 0)
        throw EFCreateError(path);
}

AtomicFileWriter::~AtomicFileWriter() {
    if (fd_ >= 0) {
        ::_close(fd_);
        removeFile(widePath(temporary_));
    }
}

void AtomicFileWriter::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const unsigned piece = static_cast<unsigned>(std::min<std::size_t>(bytes.size(), INT_MAX));
        const int written = ::_write(fd_, bytes.data(), piece);
        if (written <= 0)
            throw EWriteError();
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void AtomicFileWriter::commit() {
    const bool flushed = ::_commit(fd_) == 0;
    const int fd = fd_;
    fd_ = -1;
    const std::wstring temporary = widePath(temporary_);
    if (::_close(fd) != 0 || !flushed) {
        removeFile(temporary);
        throw EWriteError();
    }
    // ReplaceFileW keeps what the old file had beyond its bytes: owner, access rights,
    // creation time, and attributes, which are set again for the replacements that lose them
    // (Wine's). A folder is never replaced, empty or not; a target that is not there yet is
    // simply given the name.
    const std::wstring target = widePath(target_);
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        removeFile(temporary);
        throw EFCreateError(path_);
    }
    if (::ReplaceFileW(target.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                       nullptr, nullptr)) {
        ::SetFileAttributesW(target.c_str(), attributes);
        return;
    }
    if (::GetLastError() == ERROR_FILE_NOT_FOUND &&
        ::MoveFileExW(temporary.c_str(), target.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return;
    removeFile(temporary);
    throw EFCreateError(path_);
}

void writeFileAtomically(const std::string& path, std::string_view bytes) {
    AtomicFileWriter file(path);
    file.write(bytes);
    file.commit();
}
