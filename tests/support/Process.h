#pragma once

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// Programs and functions that a test runs in a process of their own, so that what they do
// to it (a signal, a limit, another user, an exit) never touches the test's: one way to
// start them, give them their environment and take their output and their end.

struct ProcessEnd {
    int exitStatus = -1; // -1 when a signal ended it
    int signal = 0;      // the signal that ended it, 0 when it exited
    std::string output;  // standard output, when captured
    std::string error;   // standard error, when captured
};

struct ProcessOptions {
    // "NAME=value" set, or "NAME" removed, in the child's environment.
    std::vector<std::string> environment;
    // Runs in the child before the program starts: limits, signal dispositions, a user.
    std::function<void()> beforeStart;
    bool captureOutput = true; // else standard output goes to /dev/null
    bool captureError = true;  // else standard error goes to /dev/null
};

class Process {
public:
    // Starts `command`, its program found on the PATH unless it holds a "/".
    static Process start(const std::vector<std::string>& command, ProcessOptions options = {});
    // Runs `body` in a forked child, which exits with 0 when it gives true, else 1.
    static Process fork(const std::function<bool()>& body, ProcessOptions options = {});

    Process(Process&& other) noexcept;
    Process& operator=(Process&&) = delete;
    // Waits for the child, if nobody did.
    ~Process();

    pid_t pid() const { return pid_; }
    // Waits until the child is stopped (SIGSTOP); false when it ended instead.
    bool awaitStop() const;
    // Reads what is captured to its end, then waits for the child.
    ProcessEnd wait();

private:
    // Forks a child that runs `child` after its streams and environment are set up.
    static Process launch(const ProcessOptions& options, const std::function<void()>& child);
    Process(pid_t pid, int output, int error)
        : pid_(pid)
        , output_(output)
        , error_(error) {}

    pid_t pid_;
    int output_; // pipes, or -1
    int error_;
};

// Runs `command` to its end.
inline ProcessEnd runProcess(const std::vector<std::string>& command, ProcessOptions options = {}) {
    return Process::start(command, std::move(options)).wait();
}

// Runs `check` in a child process without root's right to read every folder, so that
// permissions hold as they do for a user. Gives the child's answer.
bool runAsUnprivilegedUser(const std::function<bool()>& check);

// Whether a limit on a process's address space leaves it room to run: AddressSanitizer and
// ThreadSanitizer reserve terabytes of it at the start.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool addressSpaceCanBeLimited = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool addressSpaceCanBeLimited = false;
#else
constexpr bool addressSpaceCanBeLimited = true;
#endif
#else
constexpr bool addressSpaceCanBeLimited = true;
#endif

// Runs `check` in a child process that ten seconds or 512 MiB (where the address space can
// be limited) end, so that a call that would wait or grow for ever fails the test instead
// of hanging it. Gives the child's answer.
bool endsInTime(const std::function<bool()>& check);
