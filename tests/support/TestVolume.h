#pragma once

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

// A small tmpfs that a test mounts under /mnt, where the user's volumes are, as a stick
// plugged in; unmounted and its folder removed afterwards. Mounting needs root.
class TestVolume {
public:
    TestVolume() {
        std::string pattern = "/mnt/kandrel-test-XXXXXX";
        if (::mkdtemp(pattern.data()))
            folder_ = pattern;
        else
            error_ = std::strerror(errno);
    }
    ~TestVolume() {
        unmount();
        if (!folder_.empty())
            ::rmdir(folder_.c_str());
    }
    TestVolume(const TestVolume&) = delete;
    TestVolume& operator=(const TestVolume&) = delete;

    const std::string& folder() const { return folder_; }
    // Why the last mount failed.
    const std::string& error() const { return error_; }

    bool mount() {
        if (folder_.empty())
            return false;
        mounted_ = ::mount("kandrel", folder_.c_str(), "tmpfs", 0, "size=64k") == 0;
        if (!mounted_)
            error_ = std::strerror(errno);
        return mounted_;
    }
    // Detached at once, as a stick pulled out, even while something in it is open.
    void unmount() {
        if (mounted_)
            mounted_ = ::umount2(folder_.c_str(), MNT_DETACH) != 0;
    }

private:
    std::string folder_;
    std::string error_;
    bool mounted_ = false;
};
