#include "platform/Console.h"

#include <unistd.h>

bool isTerminal(StandardStream stream) {
    return ::isatty(stream == StandardStream::Output ? STDOUT_FILENO : STDERR_FILENO) == 1;
}

void passBytesUnchanged(StandardStream) {
    // POSIX streams never change the bytes.
}
