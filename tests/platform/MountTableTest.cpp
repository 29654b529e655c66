#include "platform/MountTable.h"

#include <gtest/gtest.h>

namespace {

TEST(MountTableTest, MountsAreTakenFromTheKernelsTable) {
    const std::string table =
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        // No optional fields; a space, a tab and a backslash written as the kernel writes them.
        "97 22 0:52 / /media/me/My\\040Stick\\011A\\134B rw,nosuid - vfat /dev/sdb1 rw\n"
        // Several optional fields, and a source with escapes.
        "98 22 0:60 / /mnt/kandrel-test-1 rw shared:7 master:3 - fuse.fusefat "
        "/root/stick\\040one.img rw,user_id=0\n"
        "malformed line\n"
        "99 22 x:60 / /mnt/bad rw - ext4 /dev/sdc rw\n"
        "\n"
        "100 22 0:61 / /mnt/kandrel-test-1 rw - tmpfs tmpfs rw";
    EXPECT_EQ(parseMountInfo(table),
              (std::vector<Mount>{
                  {8, 1, "/", "ext4", "/dev/sda1"},
                  {0, 52, "/media/me/My Stick\tA\\B", "vfat", "/dev/sdb1"},
                  {0, 60, "/mnt/kandrel-test-1", "fuse.fusefat", "/root/stick one.img"},
                  {0, 61, "/mnt/kandrel-test-1", "tmpfs", "tmpfs"},
              }));
}

// The table is read from /proc, which is therefore in it, in a chroot too (whose root is no
// mount of its own).
TEST(MountTableTest, TheSystemsTableIsRead) {
    const std::vector<Mount> mounts = mountedFileSystems();
    EXPECT_TRUE(std::any_of(mounts.begin(), mounts.end(), [](const Mount& mount) {
        return mount.folder == "/proc" && mount.type == "proc";
    }));
}

} // namespace
