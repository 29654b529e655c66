// Copying a file without ever replacing one.
#include "platform/FileSystem.h"
#include "platform/RemoveOnSignal.h"
#include "platform/win32/Win32.h"

namespace {

bool isTaken(DWORD error) {
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

} // namespace

CopyResult copyFile(const std::string& source, const std::string& target) {
    const std::wstring to = widePath(target);
    // A name that is taken costs one call: a second run into the same folder skips nearly
    // everything. The rename below still guards against one taken meanwhile. A link's own
    // attributes count, so a dangling one is taken too.
    if (::GetFileAttributesW(to.c_str()) != INVALID_FILE_ATTRIBUTES)
        return CopyResult::TargetExists;
    const std::wstring from = widePath(source);
    const DWORD attributes = ::GetFileAttributesW(from.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return CopyResult::Failed;

    // The copy is made under a temporary name, which it takes only if nothing has it, and
    // gets its own name by a rename that replaces nothing: so the name shows a complete
    // copy or nothing. CopyFileExW keeps the modification time and the attributes.
    for (unsigned attempt = 0; attempt < 16; ++attempt) {
        const std::wstring temporary = temporaryNameBeside(to, attempt);
        const RemoveOnSignal guard(ansiText(temporary));
        if (!::CopyFileExW(from.c_str(), temporary.c_str(), nullptr, nullptr, nullptr,
                           COPY_FILE_FAIL_IF_EXISTS)) {
            const DWORD error = ::GetLastError();
            if (isTaken(error))
                continue;
            // A copy that failed midway may have left its part.
            removeFile(temporary);
            return CopyResult::Failed;
        }
        if (::MoveFileExW(temporary.c_str(), to.c_str(), 0))
            return CopyResult::Copied;
        const DWORD error = ::GetLastError();
        removeFile(temporary);
        return isTaken(error) ? CopyResult::TargetExists : CopyResult::Failed;
    }
    return CopyResult::Failed;
}
