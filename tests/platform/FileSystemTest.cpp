/*
 * Checks listing and making folders, volume labels, whole-file reads and absolute paths on a POSIX
 * system, against real files, links, mounts and devices. The tests that touch the disk each build
 * what they need in a TempFolder of their own, so no state passes between them. Failures to list
 * or make a folder are compared as errno values, while a failed read must throw EFOpenError with
 * its exact text. The permission check goes through runAsUnprivilegedUser, because mode bits do
 * not hold root back.
 */
#include "platform/FileSystem.h"

#include "platform/FileErrors.h"
#include "platform/FolderListing.h"
#include "support/FileSystemFaults.h"
#include "support/Process.h"
#include "support/TempFolder.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// The "/" after a folder lets one list of strings check names, order and the isFolder flag
// together.
std::vector<std::string> namesIn(const FolderListing& listing) {
    std::vector<std::string> names;
    for (const FolderListing::Entry& entry : listing.entries)
        names.push_back(std::string(listing.name(entry)) + (entry.isFolder ? "/" : ""));
    return names;
}

TEST(FileSystemTest, ListsAFolderInNameOrderWithHiddenEntriesAndFolderFlags) {
    TempFolder temp;
    for (const char* name :
         {"b.mp3", "B.mp3", "a10", "A2", ".hidden", "_x", "音楽.wav", "\xFF.bin"})
        temp.write(name);
    temp.makeFolder("Sub");
    temp.makeLink("link-to-sub", temp / "Sub");
    temp.makeLink("dangling", temp / "nothing");

    const auto listing = listFolder(temp.path());
    ASSERT_TRUE(listing);
    // Letters compare as lower case, so "_" (5F) comes before "a" (61). "a10" precedes "A2"
    // because digits go one by one, and "B.mp3" precedes "b.mp3" because a tie falls back to the
    // bytes, 42 before 62. A link to a folder counts as a folder, a dangling one does not.
    EXPECT_EQ(namesIn(*listing),
              (std::vector<std::string>{".hidden", "_x", "a10", "A2", "B.mp3", "b.mp3", "dangling",
                                        "link-to-sub/", "Sub/", "音楽.wav", "\xFF.bin"}));
}

TEST(FileSystemTest, FolderIdentityIsTheSameThroughALink) {
    TempFolder temp;
    temp.makeFolder("real");
    temp.makeLink("link", temp / "real");
    EXPECT_EQ(listFolder(temp / "real")->id, listFolder(temp / "link/")->id);
    // Guards against an id that is equal for all folders, which would satisfy the line before.
    EXPECT_FALSE(listFolder(temp / "real")->id == listFolder(temp.path())->id);
}

TEST(FileSystemTest, AFolderThatCannotBeListedGivesNothingAndTheCause) {
    TempFolder temp;
    const std::string file = temp.write("file");
    int error = 0;
    EXPECT_FALSE(listFolder(temp / "missing", &error));
    EXPECT_EQ(error, ENOENT);
    EXPECT_FALSE(listFolder(file, &error));
    EXPECT_EQ(error, ENOTDIR);
    ::chmod(temp.path().c_str(), 0755);
    // The parent was opened to other users first, so the EACCES below comes from this folder and
    // not from the way to it.
    const std::string locked = temp.makeFolder("locked");
    ::chmod(locked.c_str(), 0);
    EXPECT_TRUE(runAsUnprivilegedUser([&] {
        int denied = 0;
        return !listFolder(locked, &denied) && denied == EACCES;
    }));
}

TEST(FileSystemTest, MakesAFolderOrGivesTheCause) {
    TempFolder temp;
    const std::string file = temp.write("file");
    EXPECT_EQ(makeFolder(temp / "new"), 0);
    EXPECT_TRUE(isFolder(temp / "new"));
    EXPECT_EQ(makeFolder(temp / "new"), EEXIST);
    // Missing parents are not created on the way.
    EXPECT_EQ(makeFolder(temp / "missing/new"), ENOENT);
    EXPECT_EQ(makeFolder(file + "/new"), ENOTDIR);
}

TEST(FileSystemTest, AVolumeTellsItsLabel) {
    TempFolder temp;
    TestMount disk(temp.makeFolder("disk"));
    if (!disk.mountLabelledExt4(temp / "disk.img", "音楽 Stick"))
        GTEST_SKIP() << disk.whyNot();
    EXPECT_EQ(volumeLabel(disk.folder()), "音楽 Stick");
    TestMount unlabelled(temp.makeFolder("unlabelled"));
    // A mount has already worked here, so a failure now is an error and no reason to skip.
    ASSERT_TRUE(unlabelled.mountTmpfs("size=64k")) << unlabelled.whyNot();
    EXPECT_EQ(volumeLabel(unlabelled.folder()), "");
    EXPECT_EQ(volumeLabel(temp / "missing"), "");
}

TEST(FileSystemTest, ReadsWholeFilesAndReportsWhatCannotBeOpened) {
    TempFolder temp;
    // The length is given because the string would otherwise end at the NUL: a, NUL, b, CR, LF and
    // FF make 6.
    const std::string bytes("a\0b\r\n\xFF", 6);
    EXPECT_EQ(readWholeFile(temp.write("f.m3u", bytes)).text, bytes);
    EXPECT_EQ(readWholeFile(temp.makeLink("link.m3u", temp / "f.m3u")).text, bytes);
    // Its size said 0: what is read past the size is kept.
    std::ifstream version("/proc/version", std::ios::binary);
    const std::string proc{std::istreambuf_iterator<char>(version), {}};
    ASSERT_FALSE(proc.empty());
    EXPECT_EQ(readWholeFile("/proc/version").text, proc);

    const std::string fifo = temp / "fifo.m3u"; // no writer will ever come
    ::mkfifo(fifo.c_str(), 0644);
    for (const std::string& path :
         {temp / "missing.m3u", temp.path(), fifo, temp.makeLink("zero.m3u", "/dev/zero"),
          std::string("/dev/null")}) {
        // Opening a FIFO can wait for a writer and /dev/zero has no end, so each read runs under a
        // time limit. A read that throws nothing returns false and fails as well.
        EXPECT_TRUE(endsInTime([&] {
            try {
                readWholeFile(path);
            } catch (const EFOpenError& error) {
                return std::string(error.what()) == "ファイル " + path + " は開けません";
            }
            return false;
        })) << path;
    }
}

} // namespace

TEST(FileSystemTest, AbsolutePaths) {
    struct Case {
        std::string path, absolute;
    };
    // The ".." stays, since a link can make /home/u/.. something other than /home; "." and surplus
    // slashes drop out.
    const Case cases[] = {
        {"music", "/home/u/music"},
        {"music/", "/home/u/music"},
        {"./a//b/.", "/home/u/a/b"},
        {"../x", "/home/u/../x"},
        {"/", "/"},
        {"//", "/"},
        {"/abs/path/", "/abs/path"},
        {".", "/home/u"},
        {"曲.mp3", "/home/u/曲.mp3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(absolutePath(c.path, "/home/u"), c.absolute) << c.path;
}
