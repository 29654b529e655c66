// A test program that mounts, killed as CTest kills one at its time limit, leaves nothing
// mounted and no FUSE daemon behind.
#include "support/PrivateMounts.h"

#include "support/FileSystemFaults.h"
#include "support/Process.h"
#include "support/TempFolder.h"

#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <iterator>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// The lines of this process's mount table that name `folder`.
std::string mountsOn(const std::string& folder) {
    std::ifstream table("/proc/self/mountinfo");
    std::string found;
    for (std::string line; std::getline(table, line);) {
        if (line.find(" " + folder + " ") != std::string::npos)
            found += line + "\n";
    }
    return found;
}

// The processes whose command line names `text`.
std::vector<pid_t> processesNaming(const std::string& text) {
    std::vector<pid_t> found;
    DIR* processes = ::opendir("/proc");
    while (const dirent* entry = ::readdir(processes)) {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        std::ifstream file("/proc/" + std::string(entry->d_name) + "/cmdline");
        const std::string command{std::istreambuf_iterator<char>(file), {}};
        if (pid > 0 && command.find(text) != std::string::npos)
            found.push_back(pid);
    }
    ::closedir(processes);
    return found;
}

TEST(PrivateMountsTest, AKilledTestLeavesNoMountAndNoFuseDaemonBehind) {
    if (::geteuid() != 0 || ::access("/dev/fuse", R_OK | W_OK) != 0)
        GTEST_SKIP() << "mounting a FAT stick needs root and /dev/fuse";
    const TempFolder temp;
    const std::string disk = temp.makeFolder("disk");
    const std::string stick = temp.makeFolder("stick");
    const std::string image = temp / "stick.img";
    int ready[2];
    ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
    Process test = Process::fork([&] {
        if (!enterPrivateMounts())
            return ::write(ready[1], "n", 1) == 1; // told apart from a failure to mount
        // Never unmounted: the process is killed first.
        auto* tmpfs = new TestMount(disk);
        auto* fat = new TestMount(stick);
        if (!tmpfs->mountTmpfs("size=64k") || !fat->mountFat(image, 2)) {
            std::cerr << tmpfs->whyNot() << fat->whyNot();
            return false;
        }
        if (mountsOn(disk).empty() || mountsOn(stick).empty())
            return false;
        const bool told = ::write(ready[1], "m", 1) == 1;
        ::pause();
        return told;
    });
    ::close(ready[1]);
    char mounted = 0;
    const bool told = ::read(ready[0], &mounted, 1) == 1;
    ::close(ready[0]);
    if (!told)
        FAIL() << "the test did not mount: " << test.wait().error;
    if (mounted == 'n') {
        test.wait();
        GTEST_SKIP() << "no mounts of its own here (a chroot's root cannot be made private)";
    }

    // Seen where they were mounted, not here.
    EXPECT_EQ(mountsOn(disk), "");
    EXPECT_EQ(mountsOn(stick), "");
    const std::vector<pid_t> daemons = processesNaming(image);
    ASSERT_EQ(daemons.size(), 1u);
    // Through syscall(): glibc 2.36 declares pidfd_open without C linkage.
    const int daemon = static_cast<int>(::syscall(SYS_pidfd_open, daemons.front(), 0));
    ASSERT_GE(daemon, 0);

    ASSERT_EQ(::kill(test.pid(), SIGKILL), 0);
    EXPECT_EQ(test.wait().signal, SIGKILL);
    // The kernel ends fusefat with the namespace: its descriptor tells when it has ended.
    pollfd ended{daemon, POLLIN, 0};
    EXPECT_EQ(::poll(&ended, 1, 30'000), 1) << "fusefat outlives the test that mounted it";
    ::close(daemon);
    EXPECT_EQ(mountsOn(disk), "");
    EXPECT_EQ(mountsOn(stick), "");
    EXPECT_EQ(processesNaming(image), std::vector<pid_t>{});
}

} // namespace
