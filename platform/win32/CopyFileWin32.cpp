// Copying a file without ever replacing one.
#include "platform/win32/CopyFileWin32.h"

#include "platform/CopyFile.h"
#include "platform/RemoveOnSignal.h"
#include "platform/win32/Win32.h"

#include <optional>
#include <utility>

namespace {

CopyResult failed(CopyCause cause, DWORD error) {
    return {CopyOutcome::Failed, {cause, static_cast<int>(error)}};
}

bool isTaken(DWORD error) {
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

CopyCause sourceCause(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
        return CopyCause::SourceMissing;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return CopyCause::SourceNotReadable;
    default:
        return CopyCause::Other;
    }
}

// Once the source has been opened, what goes wrong is the target's.
CopyCause targetCause(DWORD error) {
    switch (error) {
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
        return CopyCause::FolderMissing;
    case ERROR_ACCESS_DENIED:
        return CopyCause::FolderNotWritable;
    case ERROR_WRITE_PROTECT:
        return CopyCause::ReadOnly;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return CopyCause::DiskFull;
    case ERROR_FILE_TOO_LARGE:
        return CopyCause::FileTooLarge;
    case ERROR_INVALID_NAME:
        return CopyCause::NameRefused;
    case ERROR_FILENAME_EXCED_RANGE:
        return CopyCause::NameTooLong;
    default:
        return CopyCause::Other;
    }
}

// The source opened once before the copy, which does not say which of its two files failed.
std::optional<CopyResult> sourceFailure(const std::wstring& from) {
    const DWORD attributes = ::GetFileAttributesW(from.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        return failed(sourceCause(error), error);
    }
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))
        return failed(CopyCause::NotAFile, 0);
    const Handle file(::CreateFileW(from.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
    if (!file) {
        const DWORD error = ::GetLastError();
        return failed(sourceCause(error), error);
    }
    // A pipe or a console has a name too.
    if (::GetFileType(file.get()) != FILE_TYPE_DISK)
        return failed(CopyCause::NotAFile, 0);
    return std::nullopt;
}

// Writes the file at `path` out to its device, through a handle of its own: Windows writes a
// whole volume out only for an administrator. 0, or the error.
DWORD writeOut(const std::wstring& path) {
    const Handle file(::CreateFileW(path.c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
    return file && ::FlushFileBuffers(file.get()) ? 0 : ::GetLastError();
}

struct Asked {
    const std::stop_token& stop;
    const CopyPace& pace;
};

// Asked between the pieces of a copy (where Windows asks: Wine does not): told the bytes
// so far, and whether to go on.
DWORD CALLBACK stopWhenAsked(LARGE_INTEGER, LARGE_INTEGER copied, LARGE_INTEGER, LARGE_INTEGER,
                             DWORD, DWORD, HANDLE, HANDLE, LPVOID data) {
    const Asked& asked = *static_cast<const Asked*>(data);
    if (asked.pace.progressed)
        asked.pace.progressed(static_cast<std::uint64_t>(copied.QuadPart));
    return asked.stop.stop_requested() ? PROGRESS_CANCEL : PROGRESS_CONTINUE;
}

} // namespace

CopyFailure sourceFailure(int osError) {
    return {sourceCause(static_cast<DWORD>(osError)), osError};
}

CopyFailure folderFailure(DWORD error) {
    // The folder itself not found is a folder missing, as a path through it would be.
    const DWORD as = error == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : error;
    return {targetCause(as), static_cast<int>(error)};
}

CopyResult copyByPath(const std::string& source, const std::string& target, std::stop_token stop,
                      const CopyPace& pace) {
    const std::wstring to = widePath(target);
    // A name that is taken costs one call: a second run into the same folder skips nearly
    // everything. The rename below still guards against one taken meanwhile. A link's own
    // attributes count, so a dangling one is taken too; the file system ignores case.
    if (::GetFileAttributesW(to.c_str()) != INVALID_FILE_ATTRIBUTES)
        return {CopyOutcome::AlreadyThere, {}};
    const std::wstring from = widePath(source);
    if (const auto failure = sourceFailure(from))
        return *failure;
    if (stop.stop_requested())
        return {CopyOutcome::Stopped, {}};

    // Windows has no unnamed files: the copy is made under a temporary name, which it takes
    // only if nothing has it, and gets its own name by a rename that replaces nothing. So
    // the name shows a complete copy or nothing. CopyFileExW keeps the modification time
    // and the attributes.
    for (unsigned attempt = 0; attempt < 16; ++attempt) {
        const std::wstring temporary = temporaryNameBeside(to, attempt);
        const RemoveOnSignal guard(ansiText(temporary));
        Asked asked{stop, pace};
        // Unbuffered, a copy pushed to the device is written there as it goes.
        const DWORD flags =
            COPY_FILE_FAIL_IF_EXISTS | (pace.pushToDevice ? COPY_FILE_NO_BUFFERING : 0);
        if (!::CopyFileExW(from.c_str(), temporary.c_str(), stopWhenAsked, &asked, nullptr,
                           flags)) {
            const DWORD error = ::GetLastError();
            if (isTaken(error))
                continue;
            // A copy that failed midway may have left its part.
            removeFile(temporary);
            if (error == ERROR_REQUEST_ABORTED)
                return {CopyOutcome::Stopped, {}};
            return failed(targetCause(error), error);
        }
        // Written out before it has its name, which the rename writes out too: a copy is on
        // the device when it is told done.
        if (const DWORD error = writeOut(temporary)) {
            removeFile(temporary);
            return failed(targetCause(error), error);
        }
        if (::MoveFileExW(temporary.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH))
            return {CopyOutcome::Copied, {}};
        const DWORD error = ::GetLastError();
        removeFile(temporary);
        if (isTaken(error))
            return {CopyOutcome::AlreadyThere, {}};
        return failed(targetCause(error), error);
    }
    return failed(CopyCause::Other, ERROR_FILE_EXISTS);
}
