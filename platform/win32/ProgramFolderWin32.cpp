/*
 * Finds the folder the running executable lies in, or the current folder with a trailing delimiter
 * when Windows cannot name the module.
 */
#include "platform/FileSystem.h"
#include "platform/PathSyntax.h"
#include "platform/ProgramFolder.h"
#include "platform/win32/Win32.h"

std::string programFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return systemPathSyntax().withTrailingDelimiter(currentFolder());
        // A returned length equal to the buffer's size means a truncated path, so only a smaller
        // one ends the loop.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return std::string(systemPathSyntax().pathPart(ansiText(path)));
}
