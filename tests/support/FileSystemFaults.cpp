/*
 * Makes real storage trouble for tests: files that hit a size limit, and small file systems
 * mounted, pulled out or frozen. A TestMount gets its folder first, then one mount method, which
 * runs the system's tools and either sets mounted_ or leaves the reason in whyNot_. Its destructor
 * undoes just what those two steps achieved. StoppedServer finds the FUSE process behind an image
 * through /proc and holds it still until it is told to go on.
 */
#include "support/FileSystemFaults.h"

#include "support/Process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/mount.h>
#include <thread>
#include <unistd.h>
#include <vector>

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory iterator promises no order, so sorting makes the result comparable.
    std::sort(names.begin(), names.end());
    return names;
}

std::string patternedBytes(std::size_t size) {
    std::string bytes(size, '\0');
    // The product is shifted right by 13 bits and its low byte kept, so neighbours differ
    // irregularly: i = 0 gives 0, i = 1 gives 324027, whose low byte is 187.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
    return bytes;
}

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
    // By default SIGXFSZ ends the process; ignored, it lets the write return an error instead.
    std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limit = saved_;
    // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the soft
    // one again without privileges.
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
}

namespace {

// Runs a program with its output thrown away; gives its exit status, or -1.
int runQuietly(const std::vector<std::string>& command) {
    ProcessOptions quiet;
    quiet.captureOutput = quiet.captureError = false;
    return runProcess(command, quiet).exitStatus;
}

} // namespace

TestMount::TestMount(std::string folder)
    : folder_(std::move(folder)) {}

TestMount::TestMount() {
    std::string pattern = "/mnt/kandrel-test-XXXXXX";
    // mkdtemp writes the final name over the X's in place. On failure folder_ stays empty, and the
    // mount methods test for that.
    if (::mkdtemp(pattern.data())) {
        folder_ = pattern;
        ownFolder_ = true;
    } else {
        whyNot_ = std::string("no folder can be made under /mnt: ") + std::strerror(errno);
    }
}

void TestMount::pullOut() {
    // If detaching fails, mounted_ stays true and the destructor tries again.
    if (mounted_)
        mounted_ = ::umount2(folder_.c_str(), MNT_DETACH) != 0;
}

TestMount::~TestMount() {
    // A plain unmount fails while files are open, so detaching is the fallback. It has to come
    // before rmdir, which cannot remove a mount point.
    if (mounted_ && ::umount(folder_.c_str()) != 0)
        ::umount2(folder_.c_str(), MNT_DETACH);
    if (ownFolder_)
        ::rmdir(folder_.c_str());
}

bool TestMount::mountTmpfs(const std::string& options) {
    if (folder_.empty())
        return false;
    mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    if (!mounted_)
        whyNot_ = std::string("a tmpfs cannot be mounted here: ") + std::strerror(errno);
    return mounted_;
}

bool TestMount::mountFat(const std::string& image, int megabytes) {
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
        whyNot_ = "a FAT stick needs /dev/fuse, which this machine does not offer to the tests";
        return false;
    }
    const int made =
        runQuietly({"mkfs.fat", "-C", image, std::to_string(megabytes * 1024)}); // size in KiB
    // Status 127 is read as a program that was not found, the way shells report it; other failures
    // blame the image.
    if (made != 0) {
        whyNot_ = made == 127 ? "mkfs.fat is missing (Debian package dosfstools)"
                              : "mkfs.fat could not make " + image;
        return false;
    }
    return mountFatImage(image);
}

bool TestMount::mountFatImage(const std::string& image) {
    if (folder_.empty())
        return false;
    const int mounted = runQuietly({"fusefat", "-o", "rw+,hard_remove", image, folder_});
    if (mounted != 0) {
        whyNot_ = mounted == 127 ? "fusefat is missing (Debian package fusefat)"
                                 : "fusefat could not mount a FAT image (it needs root)";
        return false;
    }
    mounted_ = true;
    return true;
}

bool TestMount::mountFuseblk(const std::string& image, const std::vector<std::string>& make,
                             const std::string& type, const std::string& packages) {
    if (folder_.empty())
        return false;
    // Creates the file, or empties an old one, since resize_file needs one that exists. It then
    // grows to 64 << 20 = 67108864 bytes.
    std::ofstream{image};
    std::filesystem::resize_file(image, 64 << 20);
    std::vector<std::string> command = make;
    command.push_back(image);
    const int made = runQuietly(command);
    // When making the image failed, its status is passed on as the mount's, so one check below
    // covers both steps.
    const int mounted =
        made == 0 ? runQuietly({"mount", "-t", type, "-o", "loop", image, folder_}) : made;
    if (mounted != 0) {
        whyNot_ = mounted == 127 || made != 0
                      ? make[0] + " or " + type + " is missing (Debian " + packages + ")"
                      : type + " could not mount " + image;
        return false;
    }
    mounted_ = true;
    return true;
}

bool TestMount::mountExfatFuse(const std::string& image) {
    return mountFuseblk(image, {"mkfs.exfat"}, "exfat-fuse", "packages exfatprogs, exfat-fuse");
}

bool TestMount::mountNtfs3g(const std::string& image) {
    // -F makes mkntfs accept a plain file in place of a block device.
    return mountFuseblk(image, {"mkntfs", "-F", "-q", "-f"}, "ntfs-3g", "package ntfs-3g");
}

bool TestMount::mountLabelledExt4(const std::string& image, const std::string& label) {
    if (folder_.empty())
        return false;
    const int made = runQuietly({"mkfs.ext4", "-q", "-F", "-L", label, image, "8M"});
    if (made != 0) {
        whyNot_ = made == 127 ? "mkfs.ext4 is missing (Debian package e2fsprogs)"
                              : "mkfs.ext4 could not make " + image;
        return false;
    }
    const int mounted = runQuietly({"mount", "-o", "loop", image, folder_});
    if (mounted != 0) {
        whyNot_ = "an ext4 image cannot be mounted here (it needs root and loop devices)";
        return false;
    }
    mounted_ = true;
    return true;
}

namespace {

// Whether every thread of the process `pid` has stopped, or the process is gone: a signal
// that stops it is sent at once, but each thread stops only when the kernel next gets to it,
// and a thread that runs meanwhile still answers the mount.
bool allThreadsStopped(int pid) {
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code gone;
    // With an error code given, a process that is gone yields an empty range instead of an
    // exception, and the result is true.
    for (const auto& task : std::filesystem::directory_iterator(tasks, gone)) {
        std::ifstream file(task.path() / "stat");
        const std::string stat((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
        // The state follows the command, which is in parentheses and may hold any character.
        const std::size_t state = stat.rfind(')') + 2;
        // In "7 (fusefat) T 1" the last parenthesis is at 10, so the state is at 12. For an empty
        // stat, npos + 2 wraps to 1, past the end, which counts as not stopped yet. T is a stop by
        // a signal, t one by a tracer.
        if (state >= stat.size() || (stat[state] != 'T' && stat[state] != 't'))
            return false;
    }
    return true;
}

} // namespace

StoppedServer::StoppedServer(const std::string& image) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream file(entry.path() / "cmdline");
        const std::string command((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>());
        // Arguments in cmdline are separated by zero bytes, which std::string keeps, so the search
        // for the image reaches past the program name.
        if (command.starts_with("fusefat") && command.find(image) != std::string::npos)
            pid_ = std::stoi(entry.path().filename().string());
    }
    // Without a match no signal may be sent: kill with pid 0 would stop the test's own process
    // group.
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGSTOP);
    while (!allThreadsStopped(pid_))
        std::this_thread::yield();
}

void StoppedServer::goOn() {
    if (pid_ > 0)
        ::kill(pid_, SIGCONT);
}
