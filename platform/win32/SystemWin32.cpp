// The platform's own text and path conventions (the ANSI code page, "\" and ":") and its
// process: the program's file, the console, the OS's error texts.
#include "platform/CodePage.h"
#include "platform/Console.h"
#include "platform/FailureText.h"
#include "platform/FileSystem.h"
#include "platform/PathSyntax.h"
#include "platform/System.h"
#include "platform/win32/Win32.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>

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

void passBytesUnchanged(StandardStream stream) {
    std::fflush(stream == StandardStream::Output ? stdout : stderr);
    ::_setmode(stream == StandardStream::Output ? 1 : 2, _O_BINARY);
}

std::string osErrorText(int error) {
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message(text, length);
    ::LocalFree(text);
    // Windows ends its texts with a full stop and a line break; the program adds its own.
    while (!message.empty() &&
           std::wstring_view(L"\r\n .\u3002").find(message.back()) != std::wstring_view::npos)
        message.pop_back();
    return message.empty() ? "error " + std::to_string(error) : ansiText(message);
}

void failWritesPastTheFileSizeLimit() {
    // Windows sets no such limit on a process.
}
