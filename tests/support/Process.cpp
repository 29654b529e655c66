/*
 * Starts child processes for tests and collects what they write and how they end. A program and a
 * function both go through launch(), which makes the pipes, forks, prepares the child and leaves
 * the parent holding the read ends. wait() then drains the pipes before it reaps the child, and
 * marks the object as done with -1 in its fields. The two helpers at the end run a check in a
 * child with fewer rights or with limits, and take exit status 0 alone as yes.
 */
#include "support/Process.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <iostream>
#include <poll.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace {

struct Pipe {
    int read = -1, write = -1;
};

Pipe makePipe(bool wanted) {
    int ends[2];
    if (!wanted)
        return {};
    // Close-on-exec keeps these descriptors out of a started program; the copies that dup2() makes
    // on the standard streams lose the flag and stay open.
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe for a child process");
    return {ends[0], ends[1]};
}

// In the child: `stream` goes to the pipe's end, or to /dev/null.
void connect(int stream, const Pipe& pipe) {
    const int to = pipe.write >= 0 ? pipe.write : ::open("/dev/null", O_WRONLY);
    ::dup2(to, stream);
}

void applyEnvironment(const std::vector<std::string>& environment) {
    for (const std::string& variable : environment) {
        // The first "=" divides: "A=b=c" sets A to "b=c", and "A=" sets A to an empty value rather
        // than removing it.
        const std::size_t equals = variable.find('=');
        if (equals == std::string::npos)
            ::unsetenv(variable.c_str());
        else
            ::setenv(variable.substr(0, equals).c_str(), variable.c_str() + equals + 1, 1);
    }
}

} // namespace

Process Process::launch(const ProcessOptions& options, const std::function<void()>& child) {
    const Pipe output = makePipe(options.captureOutput);
    const Pipe error = makePipe(options.captureError);
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("no child process");
    if (pid == 0) {
        connect(STDOUT_FILENO, output);
        connect(STDERR_FILENO, error);
        applyEnvironment(options.environment);
        if (options.beforeStart)
            options.beforeStart();
        // `child` returns here only when execvp() failed, which ends the child with 127, as a
        // shell reports a command not found.
        child();
        ::_exit(127);
    }
    // The parent must drop its write ends: while one is open, read() in wait() never reports the
    // end of the stream.
    for (const int end : {output.write, error.write}) {
        if (end >= 0)
            ::close(end);
    }
    return {pid, output.read, error.read};
}

Process Process::start(const std::vector<std::string>& command, ProcessOptions options) {
    return launch(options, [&] {
        std::vector<char*> arguments;
        for (const std::string& argument : command)
            arguments.push_back(const_cast<char*>(argument.c_str()));
        arguments.push_back(nullptr);
        ::execvp(arguments[0], arguments.data());
    });
}

Process Process::fork(const std::function<bool()>& body, ProcessOptions options) {
    return launch(options, [&] { ::_exit(body() ? 0 : 1); });
}

Process::Process(Process&& other) noexcept
    : pid_(std::exchange(other.pid_, -1))
    , output_(std::exchange(other.output_, -1))
    , error_(std::exchange(other.error_, -1)) {}

Process::~Process() {
    // -1 marks a child already waited for or moved elsewhere; waitpid() would take it to mean any
    // child.
    if (pid_ > 0)
        wait();
}

bool Process::awaitStop() const {
    // Left waitable, for wait() to take its end.
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid_), &info, WSTOPPED | WEXITED | WNOWAIT) != 0) {
        if (errno != EINTR)
            return false;
    }
    return info.si_code == CLD_STOPPED;
}

ProcessEnd Process::wait() {
    ProcessEnd end;
    // Both pipes at once, so that a child filling one never waits on the other.
    std::string* into[2] = {&end.output, &end.error};
    // poll() ignores a negative descriptor, so -1 serves for a stream not captured as well as for
    // one read to its end.
    pollfd streams[2] = {{output_, POLLIN, 0}, {error_, POLLIN, 0}};
    while (streams[0].fd >= 0 || streams[1].fd >= 0) {
        if (::poll(streams, 2, -1) < 0 && errno != EINTR)
            break;
        for (int i = 0; i < 2; ++i) {
            if (streams[i].fd < 0 || streams[i].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t got = ::read(streams[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                into[i]->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                ::close(streams[i].fd);
                streams[i].fd = -1;
            }
        }
    }
    output_ = error_ = -1;
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    if (WIFEXITED(status))
        end.exitStatus = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        end.signal = WTERMSIG(status);
    return end;
}

namespace {

// The child's answer; what it wrote, when it says no, goes to the test's output.
bool answerOf(Process child) {
    const ProcessEnd end = child.wait();
    if (end.exitStatus != 0)
        std::cerr << end.output << end.error;
    return end.exitStatus == 0;
}

} // namespace

bool runAsUnprivilegedUser(const std::function<bool()>& check) {
    ProcessOptions asNobody;
    asNobody.beforeStart = [] {
        constexpr uid_t nobody = 65534;
        // The group goes first, as setuid() gives up the right to change it. Exit status 2 makes
        // the answer no.
        if (::geteuid() == 0 && (::setgid(nobody) != 0 || ::setuid(nobody) != 0))
            ::_exit(2);
    };
    return answerOf(Process::fork(check, asNobody));
}

bool endsInTime(const std::function<bool()>& check) {
    ProcessOptions limited;
    limited.beforeStart = [] {
        // 512 << 20 is 536,870,912 bytes. When the alarm's signal ends the child, exitStatus stays
        // -1, so the answer is no.
        const rlimit memory{512 << 20, 512 << 20};
        if (addressSpaceCanBeLimited)
            ::setrlimit(RLIMIT_AS, &memory);
        ::alarm(10);
    };
    return answerOf(Process::fork(check, limited));
}
