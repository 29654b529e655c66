// The platform's own text and path conventions (the ANSI code page, "\" and ":") and its
// process: the program's file, the console.
#include "platform/CodePage.h"
#include "platform/Console.h"
#include "platform/FileSystem.h"
#include "platform/PathSyntax.h"
#include "platform/win32/Win32.h"

CodePage systemCodePage() {
    // Japanese Windows' 932 has rules of its own. UTF-8's suit UTF-8 and take the bytes of
    // the single-byte code pages apart soundly too; the double-byte ones of Chinese and
    // Korean Windows are not known.
    return ::GetACP() == 932 ? CodePage::cp932() : CodePage::utf8();
}

PathSyntax systemPathSyntax() {
    return PathSyntax::windows(systemCodePage());
}

std::string programFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return systemPathSyntax().withTrailingDelimiter(currentFolder());
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return std::string(systemPathSyntax().pathPart(ansiText(path)));
}

bool isTerminal(StandardStream stream) {
    // A console answers for its mode; a file, a pipe or the NUL device does not.
    DWORD mode;
    return ::GetConsoleMode(::GetStdHandle(stream == StandardStream::Output ? STD_OUTPUT_HANDLE
                                                                            : STD_ERROR_HANDLE),
                            &mode) != FALSE;
}
