#pragma once

#include <string>
#include <sys/resource.h>
#include <vector>

// Real faults for the tests of saves and copies: a file size limit, and file systems
// mounted for one test (a tiny or read-only tmpfs, a FAT stick); and what those tests look
// at.

// The names in a folder, hidden ones included, sorted.
std::vector<std::string> namesIn(const std::string& folder);

// `size` bytes in which no two pieces of a copy look alike.
std::string patternedBytes(std::size_t size);

// Limits the size of the files the process writes for a scope, with the signal ignored, so
// a write past it comes up short (EFBIG) as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_;
};

// A file system mounted on a folder for the length of a test, unmounted before the folder
// is removed. Mounting needs root (and /dev/fuse for FAT); where it fails, whyNot() says
// why, for the test's skip message.
class TestMount {
public:
    // On `folder`, which the test removes.
    explicit TestMount(std::string folder);
    // On a folder of its own under /mnt, where the user's volumes are, as a stick plugged
    // in; removed afterwards.
    TestMount();
    ~TestMount();
    TestMount(const TestMount&) = delete;
    TestMount& operator=(const TestMount&) = delete;

    // A tmpfs with mount options such as "size=64k" or "ro".
    bool mountTmpfs(const std::string& options);
    // A fresh FAT file system of `megabytes` in the image file `image`, mounted through
    // fusefat as a USB stick is, with removals at once (hard_remove) so that a file removed
    // while open leaves no hidden name behind until it is closed.
    bool mountFat(const std::string& image, int megabytes = 32);
    // The FAT image `image` as it is, mounted as mountFat mounts a fresh one.
    bool mountFatImage(const std::string& image);
    // Detached at once, as a stick pulled out (umount -l), even while files on it are open:
    // its folder is an empty folder of the disk below again.
    void pullOut();
    // A fresh ext4 file system labelled `label` in the image file `image`, mounted through a
    // loop device as a disk is.
    bool mountLabelledExt4(const std::string& image, const std::string& label);
    // A fresh exFAT file system through exfat-fuse, or NTFS through ntfs-3g, of 64 MiB in
    // the image file `image`, mounted through a loop device: FUSE on a block device
    // (fuseblk), as those drivers mount a stick or a disk.
    bool mountExfatFuse(const std::string& image);
    bool mountNtfs3g(const std::string& image);

    const std::string& folder() const { return folder_; }
    const std::string& whyNot() const { return whyNot_; }

private:
    // A fresh image made by `make` (with the image's path after it), mounted as `type`.
    bool mountFuseblk(const std::string& image, const std::vector<std::string>& make,
                      const std::string& type, const std::string& packages);

    std::string folder_;
    std::string whyNot_;
    bool ownFolder_ = false;
    bool mounted_ = false;
};

// The FUSE server (fusefat) of the image `image` stopped for a scope, as a network share or
// an sshfs that no longer answers: every call into its mount waits until it goes on.
class StoppedServer {
public:
    explicit StoppedServer(const std::string& image);
    ~StoppedServer() { goOn(); }
    StoppedServer(const StoppedServer&) = delete;
    StoppedServer& operator=(const StoppedServer&) = delete;

    bool stopped() const { return pid_ > 0; }
    void goOn();

private:
    int pid_ = 0;
};
