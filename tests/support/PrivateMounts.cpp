#include "support/PrivateMounts.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const char* what) {
    std::perror(what);
    ::_exit(1);
}

// 128 + the signal for a child that a signal ended, as shells tell it.
int exitCodeOf(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int waitFor(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            fail("waiting for the tests");
    }
    return exitCodeOf(status);
}

// Outside the namespaces: ends as the tests end, a signal that ended them ending it too, so
// that CTest tells a crash as one.
[[noreturn]] void endAsTheTests(pid_t init) {
    const int code = waitFor(init);
    if (code > 128 && code - 128 < NSIG) {
        std::signal(code - 128, SIG_DFL);
        ::raise(code - 128);
    }
    ::_exit(code);
}

// The first process of the PID namespace, whose end ends every other one in it: it follows
// the process outside, reaps the orphans (daemons that fork away, as fusefat does), and ends
// with the tests, which it starts. Returns in the tests' process.
void actAsInit(int outsideAlive) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The process outside may have ended before it was followed: its end of the pipe is shut.
    pollfd outside{outsideAlive, POLLIN, 0};
    if (::poll(&outside, 1, 0) != 0)
        ::_exit(1);
    if (::mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0)
        fail("mounting /proc for the tests");
    const pid_t tests = ::fork();
    if (tests < 0)
        fail("starting the tests");
    if (tests == 0) {
        ::close(outsideAlive);
        return;
    }
    for (;;) {
        int status = 0;
        const pid_t ended = ::wait(&status);
        if (ended == tests)
            ::_exit(exitCodeOf(status));
        if (ended < 0 && errno != EINTR)
            fail("waiting for the tests");
    }
}

} // namespace

bool enterPrivateMounts() {
    // Mounts made from here on stay in this namespace, and a mount of the system's made
    // later does not come in. A root that is no mount point of its own (a chroot) cannot be
    // made private: the namespace then shares its mounts as before, and no PID namespace
    // is made for it.
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::unshare(CLONE_NEWPID) != 0)
        return false;
    int alive[2];
    if (::pipe2(alive, O_CLOEXEC) != 0)
        fail("starting the tests");
    const pid_t init = ::fork();
    if (init < 0)
        fail("starting the tests");
    if (init > 0) {
        ::close(alive[0]);
        endAsTheTests(init);
    }
    ::close(alive[1]);
    actAsInit(alive[0]);
    return true;
}
