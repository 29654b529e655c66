// The platform's own text and path conventions (UTF-8 byte strings and "/") and its
// process: the program's file, the terminal, the OS's error texts.
#include "platform/CodePage.h"
#include "platform/Console.h"
#include "platform/FailureText.h"
#include "platform/FileSystem.h"
#include "platform/PathSyntax.h"
#include "platform/System.h"

#include <climits>
#include <csignal>
#include <cstring>
#include <signal.h>
#include <unistd.h>

CodePage systemCodePage() {
    return CodePage::utf8();
}

PathSyntax systemPathSyntax() {
    return PathSyntax::posix(systemCodePage());
}

std::string programFolder() {
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    // Without /proc (a chroot) the current folder is the best guess left.
    if (length <= 0 || length == static_cast<ssize_t>(sizeof path))
        return systemPathSyntax().withTrailingDelimiter(currentFolder());
    return std::string(
        systemPathSyntax().pathPart(std::string_view(path, static_cast<std::size_t>(length))));
}

bool isTerminal(StandardStream stream) {
    return ::isatty(stream == StandardStream::Output ? STDOUT_FILENO : STDERR_FILENO) == 1;
}

void passBytesUnchanged(StandardStream) {
    // POSIX streams never change the bytes.
}

std::string osErrorText(int error) {
    char buffer[256];
    // GNU's strerror_r, which may give a text of its own instead of filling the buffer.
    return ::strerror_r(error, buffer, sizeof buffer);
}

void failWritesPastTheFileSizeLimit() {
    std::signal(SIGXFSZ, SIG_IGN);
}
