#include "platform/Console.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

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
