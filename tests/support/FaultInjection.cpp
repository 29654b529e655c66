#include "support/FaultInjection.h"

#include "support/TempFolder.h"

#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string joined(const std::vector<std::string>& paths) {
    std::string text;
    for (const std::string& path : paths)
        text += (text.empty() ? "" : ":") + path;
    return text;
}

std::vector<std::string> callsIn(const std::string& log) {
    std::vector<std::string> calls;
    std::istringstream lines(readBytes(log));
    int number = 0;
    std::string name;
    while (lines >> number >> name)
        calls.push_back(name);
    return calls;
}

} // namespace

FaultRun runWithFault(const std::vector<std::string>& command,
                      const std::vector<std::string>& watched, int failing, int error,
                      bool unnamedFiles) {
    TempFolder logFolder;
    const std::string log = logFolder / "calls";
    int errorPipe[2];
    if (::pipe(errorPipe) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(errorPipe[1], STDERR_FILENO);
        ::close(errorPipe[0]);
        ::close(errorPipe[1]);
        ::setenv("LD_PRELOAD", KANDREL_FAULT_SHIM, 1);
        // A sanitized program wants its runtime first; the shim only wraps the C library.
        ::setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
        ::setenv("KANDREL_FAULT_PATHS", joined(watched).c_str(), 1);
        ::setenv("KANDREL_FAULT_LOG", log.c_str(), 1);
        ::setenv("KANDREL_FAULT_CALL", std::to_string(failing).c_str(), 1);
        ::setenv("KANDREL_FAULT_ERRNO", std::to_string(error).c_str(), 1);
        if (!unnamedFiles)
            ::setenv("KANDREL_FAULT_NO_TMPFILE", "1", 1);
        std::vector<char*> arguments;
        for (const std::string& argument : command)
            arguments.push_back(const_cast<char*>(argument.c_str()));
        arguments.push_back(nullptr);
        ::execv(arguments[0], arguments.data());
        ::_exit(127);
    }
    ::close(errorPipe[1]);
    FaultRun run;
    char buffer[4096];
    for (ssize_t got; (got = ::read(errorPipe[0], buffer, sizeof buffer)) > 0;)
        run.standardError.append(buffer, static_cast<std::size_t>(got));
    ::close(errorPipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.calls = callsIn(log);
    return run;
}
