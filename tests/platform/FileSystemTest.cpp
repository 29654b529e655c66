#include "platform/FileSystem.h"

#include "platform/FileErrors.h"
#include "support/TempFolder.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Limits the size of the files the process writes for a scope, with the signal ignored, so
// a write past it comes up short as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &saved_); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_;
};

std::vector<std::string> namesIn(const FolderListing& listing) {
    std::vector<std::string> names;
    for (const FolderEntry& entry : listing.entries)
        names.push_back(entry.name + (entry.isFolder ? "/" : ""));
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
    EXPECT_EQ(namesIn(*listing),
              (std::vector<std::string>{".hidden", "_x", "a10", "A2", "B.mp3", "b.mp3", "dangling",
                                        "link-to-sub/", "Sub/", "音楽.wav", "\xFF.bin"}));
}

TEST(FileSystemTest, FolderIdentityIsTheSameThroughALink) {
    TempFolder temp;
    temp.makeFolder("real");
    temp.makeLink("link", temp / "real");
    EXPECT_EQ(listFolder(temp / "real")->id, listFolder(temp / "link/")->id);
    EXPECT_FALSE(listFolder(temp / "real")->id == listFolder(temp.path())->id);
}

TEST(FileSystemTest, AFolderThatCannotBeListedGivesNothing) {
    TempFolder temp;
    const std::string file = temp.write("file");
    EXPECT_FALSE(listFolder(temp / "missing"));
    EXPECT_FALSE(listFolder(file));
    ::chmod(temp.path().c_str(), 0755);
    const std::string locked = temp.makeFolder("locked");
    ::chmod(locked.c_str(), 0);
    EXPECT_TRUE(runAsUnprivilegedUser([&] { return !listFolder(locked); }));
}

TEST(FileSystemTest, ReadsWholeFilesAndReportsWhatCannotBeOpened) {
    TempFolder temp;
    const std::string bytes("a\0b\r\n\xFF", 6);
    EXPECT_EQ(readWholeFile(temp.write("f.m3u", bytes)), bytes);
    for (const std::string& path : {temp / "missing.m3u", temp.path()}) {
        try {
            readWholeFile(path);
            ADD_FAILURE() << "no error for " << path;
        } catch (const EFOpenError& error) {
            EXPECT_EQ(std::string(error.what()), "ファイル " + path + " は開けません");
        }
    }
}

TEST(FileSystemTest, WritesAFileThroughATemporaryOneKeepingPermissions) {
    TempFolder temp;
    const std::string file = temp.write("list.m3u", "old");
    ::chmod(file.c_str(), 0640);
    writeFileAtomically(file, "new");
    EXPECT_EQ(readBytes(file), "new");
    struct stat info;
    ::stat(file.c_str(), &info);
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    const std::string fresh = temp / "fresh.m3u";
    const mode_t mask = ::umask(022);
    writeFileAtomically(fresh, "");
    ::umask(mask);
    ::stat(fresh.c_str(), &info);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator()), 2);
}

TEST(FileSystemTest, SavingOverALinkKeepsTheLink) {
    TempFolder temp;
    const std::string target = temp.write("real.m3u", "old");
    const std::string link = temp.makeLink("link.m3u", target);
    writeFileAtomically(link, "new");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readBytes(target), "new");
}

TEST(FileSystemTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    TempFolder temp;
    const std::string file = temp.write("list.m3u", "old contents");

    {
        // A file size limit makes the write come up short, as a full disk would.
        const FileSizeLimit limit(4);
        EXPECT_THROW(writeFileAtomically(file, "a longer new list"), EWriteError);
    }

    EXPECT_EQ(readBytes(file), "old contents");
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator()), 1);
}

TEST(FileSystemTest, AWriterPutsItsPiecesInPlaceOnlyOnCommit) {
    TempFolder temp;
    const std::string file = temp.write("list.m3u", "old");
    {
        AtomicFileWriter abandoned(file);
        abandoned.write("new");
    }
    EXPECT_EQ(readBytes(file), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator()), 1);

    AtomicFileWriter writer(file);
    writer.write("n");
    writer.write("ew");
    writer.commit();
    EXPECT_EQ(readBytes(file), "new");
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator()), 1);
}

TEST(FileSystemTest, AFileThatCannotBeCreatedIsReported) {
    TempFolder temp;
    const std::string folder = temp.makeFolder("taken");
    temp.write("taken/inside");
    for (const std::string& path : {temp / "missing/list.m3u", folder}) {
        try {
            writeFileAtomically(path, "x");
            ADD_FAILURE() << "no error for " << path;
        } catch (const EFCreateError& error) {
            EXPECT_EQ(std::string(error.what()), "ファイル " + path + " を作成できません");
        }
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator()), 1);
    EXPECT_EQ(readBytes(temp / "taken/inside"), "");
}

struct stat statOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info;
}

TEST(FileSystemTest, ACopyKeepsBytesPermissionsAndModificationTime) {
    TempFolder temp;
    std::string large(3 * 1024 * 1024 + 5, '\0');
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>((i * 2654435761u) >> 13);
    struct Case {
        std::string name, bytes;
        mode_t mode, copyMode;
    };
    const Case cases[] = {
        {"empty", "", 0644, 0644},
        {"small.mp3", std::string("a\0b\r\n\xFF", 6), 0754, 0754},
        {"large.wav", large, 0400, 0400},
        {"setuid", "x", 06755, 0755},
    };
    const std::string to = temp.makeFolder("to");
    const timespec times[2] = {{1'000'000'000, 123'456'789}, {1'100'000'000, 987'654'321}};
    const mode_t mask = ::umask(077); // the source's bits, not the mask's
    for (const Case& c : cases) {
        const std::string source = temp.write("from/" + c.name, c.bytes);
        ::chmod(source.c_str(), c.mode);
        ::utimensat(AT_FDCWD, source.c_str(), times, 0);
        const std::string target = to + "/" + c.name;
        EXPECT_EQ(copyFile(source, target), CopyResult::Copied) << c.name;
        EXPECT_TRUE(readBytes(target) == c.bytes) << c.name;
        const struct stat info = statOf(target);
        EXPECT_EQ(info.st_mode & 07777, c.copyMode) << c.name;
        EXPECT_EQ(info.st_mtim.tv_sec, times[1].tv_sec) << c.name;
        EXPECT_EQ(info.st_mtim.tv_nsec, times[1].tv_nsec) << c.name;
    }
    ::umask(mask);

    // A link as the source stands for its file.
    const std::string link = temp.makeLink("link.mp3", temp / "from/small.mp3");
    EXPECT_EQ(copyFile(link, to + "/link.mp3"), CopyResult::Copied);
    EXPECT_FALSE(fs::is_symlink(to + "/link.mp3"));
    EXPECT_EQ(readBytes(to + "/link.mp3"), cases[1].bytes);
}

TEST(FileSystemTest, ACopyNeverTouchesWhatIsAlreadyThere) {
    TempFolder temp;
    const std::string source = temp.write("new.mp3", "new");
    const std::string file = temp.write("to/file.mp3", "old");
    const std::string linked = temp.write("linked.mp3", "old");
    const std::string link = temp.makeLink("to/link.mp3", linked);
    const std::string dangling = temp.makeLink("to/dangling.mp3", temp / "nowhere.mp3");
    const std::string folder = temp.makeFolder("to/folder.mp3");
    for (const std::string& target : {file, link, dangling, folder})
        EXPECT_EQ(copyFile(source, target), CopyResult::TargetExists) << target;

    EXPECT_EQ(readBytes(file), "old");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readBytes(linked), "old");
    EXPECT_FALSE(fs::exists(temp / "nowhere.mp3"));
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST(FileSystemTest, OnlyFilesAreCopied) {
    TempFolder temp;
    const std::string fifo = temp / "fifo";
    ::mkfifo(fifo.c_str(), 0644);
    const std::string to = temp.makeFolder("to");
    const std::string file = temp.write("file.mp3", "x");
    struct Case {
        std::string source, target;
    };
    const Case cases[] = {
        {temp / "missing.mp3", to + "/missing.mp3"},
        {temp.makeFolder("folder"), to + "/folder"},
        {fifo, to + "/fifo"}, // waiting for a writer would hang the copy
        {file, temp / "no/such/folder/file.mp3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(copyFile(c.source, c.target), CopyResult::Failed) << c.source;
    EXPECT_TRUE(fs::is_empty(to));
    EXPECT_FALSE(fs::exists(temp / "no"));
}

TEST(FileSystemTest, ACopyThatFailsMidwayLeavesNoPartialFile) {
    TempFolder temp;
    const std::string source = temp.write("long.wav", std::string(256 * 1024, 'x'));
    const std::string target = temp / "copy.wav";

    CopyResult result;
    {
        const FileSizeLimit limit(4096);
        result = copyFile(source, target);
    }

    EXPECT_EQ(result, CopyResult::Failed);
    EXPECT_FALSE(pathExists(target));
}

// Unmounts at the end of the test, before its temporary folder is removed.
struct Mount {
    std::string path;
    ~Mount() {
        if (::umount(path.c_str()) != 0)
            ::umount2(path.c_str(), MNT_DETACH);
    }
};

TEST(FileSystemTest, ACopyOntoAFullFileSystemLeavesNoPartialFile) {
    TempFolder temp;
    const std::string small = temp.makeFolder("small");
    if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "a tmpfs cannot be mounted here: " << std::strerror(errno);
    const Mount mount{small};
    // From another file system and from the same one, whose copies take different ways.
    const std::string outside = temp.write("outside.wav", std::string(2 * 1024 * 1024, 'o'));
    const std::string inside = temp.write("small/inside.wav", std::string(640 * 1024, 'i'));
    for (const std::string& source : {outside, inside}) {
        EXPECT_EQ(copyFile(source, small + "/copy.wav"), CopyResult::Failed) << source;
        EXPECT_FALSE(pathExists(small + "/copy.wav")) << source;
    }
    EXPECT_EQ(readBytes(inside), std::string(640 * 1024, 'i'));

    // A copy from another file system that fits, in the room the failed ones gave back.
    const std::string fits = temp.write("fits.wav", std::string(300 * 1024, 'f'));
    EXPECT_EQ(copyFile(fits, small + "/fits.wav"), CopyResult::Copied);
    EXPECT_EQ(readBytes(small + "/fits.wav"), std::string(300 * 1024, 'f'));
}

} // namespace

TEST(FileSystemTest, AbsolutePaths) {
    struct Case {
        std::string path, absolute;
    };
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
