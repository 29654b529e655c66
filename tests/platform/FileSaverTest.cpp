#include "platform/FileSaver.h"

#include "platform/FailureText.h"
#include "platform/FileErrors.h"
#include "support/FaultInjection.h"
#include "support/FileSystemFaults.h"
#include "support/Process.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

constexpr uid_t nobody = 65534;

struct stat statOf(const std::string& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info;
}

void saveFile(const std::string& path, std::string_view bytes) {
    FileSaver file(path);
    file.write(bytes);
    file.commit();
}

// The message of the EFCreateError that saving `bytes` to `path` throws, or "" when it
// throws none.
std::string createErrorOf(const std::string& path, std::string_view bytes = "new") {
    try {
        saveFile(path, bytes);
    } catch (const EFCreateError& error) {
        return error.what();
    }
    return "";
}

std::string createError(const std::string& path) {
    return "ファイル " + path + " を作成できません";
}

// The same for the EWriteError.
std::string writeErrorOf(const std::string& path, std::string_view bytes) {
    try {
        saveFile(path, bytes);
    } catch (const EWriteError& error) {
        return error.what();
    }
    return "";
}

std::string writeError(const std::string& path, int osError) {
    return "ファイル " + path + " に書き込めません: " + osErrorText(osError);
}

TEST(FileSaverTest, ReplacesAFileKeepingItsPermissionsAndOwner) {
    TempFolder temp;
    const std::string file = temp.write("list.m3u", "old");
    ::chmod(file.c_str(), 0640);
    const bool root = ::geteuid() == 0;
    if (root)
        ::chown(file.c_str(), nobody, nobody);
    const ino_t before = statOf(file).st_ino;
    saveFile(file, "new");
    EXPECT_EQ(readBytes(file), "new");
    const struct stat info = statOf(file);
    EXPECT_NE(info.st_ino, before) << "written in place";
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(info.st_uid, nobody);
        EXPECT_EQ(info.st_gid, nobody);
    }

    // A new file gets what the mask gives a plain create.
    const std::string fresh = temp / "fresh.m3u";
    const mode_t mask = ::umask(022);
    saveFile(fresh, "");
    ::umask(mask);
    EXPECT_EQ(statOf(fresh).st_mode & 07777, 0644u);
    EXPECT_EQ(namesIn(temp.path()), (std::vector<std::string>{"fresh.m3u", "list.m3u"}));
}

TEST(FileSaverTest, ALinkIsFollowedAndStaysALink) {
    struct Case {
        std::string link, pointsTo, file; // the link, what it holds, the file saved
    };
    TempFolder temp;
    temp.write("real.m3u", "old");
    temp.makeLink("chain.m3u", "real.m3u");
    temp.makeFolder("sub");
    const Case cases[] = {
        {"absolute.m3u", temp / "real.m3u", "real.m3u"},
        {"sub/relative.m3u", "../real.m3u", "real.m3u"},
        {"twice.m3u", "chain.m3u", "real.m3u"},
        // A link to nothing creates the file it names, as a shell redirection does.
        {"dangling.m3u", temp / "new.m3u", "new.m3u"},
        {"sub/dangling.m3u", "../sub/made.m3u", "sub/made.m3u"},
    };
    for (const Case& c : cases) {
        const std::string link = temp.makeLink(c.link, c.pointsTo);
        saveFile(link, c.link);
        EXPECT_TRUE(fs::is_symlink(link)) << c.link;
        EXPECT_EQ(fs::read_symlink(link), c.pointsTo) << c.link;
        EXPECT_EQ(readBytes(temp / c.file), c.link) << c.link;
    }
    EXPECT_TRUE(fs::is_symlink(temp / "chain.m3u"));
}

TEST(FileSaverTest, AFailedSaveLeavesTheOldFileAndNothingElse) {
    TempFolder temp;
    const std::string file = temp.write("list.m3u", "old contents");
    {
        // A file size limit makes the write come up short, as a full disk would.
        const FileSizeLimit limit(4);
        EXPECT_THROW(saveFile(file, "a longer new list"), EWriteError);
    }
    {
        FileSaver abandoned(file);
        abandoned.write("new");
    }
    EXPECT_EQ(readBytes(file), "old contents");
    EXPECT_EQ(namesIn(temp.path()), std::vector<std::string>{"list.m3u"});

    FileSaver saver(file);
    saver.write("n");
    saver.write("ew");
    saver.commit();
    EXPECT_EQ(readBytes(file), "new");
    EXPECT_EQ(namesIn(temp.path()), std::vector<std::string>{"list.m3u"});
}

TEST(FileSaverTest, WhatAPlainWriteCannotOpenIsRefused) {
    TempFolder temp;
    ::chmod(temp.path().c_str(), 0777);
    const std::string folder = temp.makeFolder("taken");
    temp.write("taken/inside", "inside");
    const std::string readOnly = temp.write("read-only.m3u", "old");
    ::chmod(readOnly.c_str(), 0444);
    ::chown(readOnly.c_str(), nobody, nobody);
    const std::string fifo = temp / "fifo.m3u"; // no reader will ever come
    ::mkfifo(fifo.c_str(), 0666);

    for (const std::string& path : {temp / "missing/list.m3u", folder, fifo}) {
        EXPECT_TRUE(endsInTime([&] { return createErrorOf(path) == createError(path); })) << path;
    }
    // Even where the folder would let a new file take its place.
    EXPECT_TRUE(
        runAsUnprivilegedUser([&] { return createErrorOf(readOnly) == createError(readOnly); }));
    EXPECT_EQ(readBytes(readOnly), "old");
    EXPECT_EQ(readBytes(temp / "taken/inside"), "inside");
    EXPECT_EQ(namesIn(temp.path()),
              (std::vector<std::string>{"fifo.m3u", "read-only.m3u", "taken"}));
}

TEST(FileSaverTest, WhatIsNoRegularFileIsWrittenThroughAndStays) {
    TempFolder temp;
    const std::string fifo = temp / "fifo.m3u";
    ::mkfifo(fifo.c_str(), 0644);
    std::string heard;
    std::thread reader([&] { heard = readBytes(fifo); });
    // The reader may not have opened its end yet: a save then finds no reader.
    while (!createErrorOf(fifo, "through the pipe").empty())
        std::this_thread::yield();
    reader.join();
    EXPECT_EQ(heard, "through the pipe");
    EXPECT_TRUE(S_ISFIFO(statOf(fifo).st_mode));

    // A device of our own, so that nothing of the system's is at stake.
    const std::string device = temp / "null";
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        saveFile(device, "gone");
        EXPECT_TRUE(S_ISCHR(statOf(device).st_mode));
    }
    EXPECT_EQ(namesIn(temp.path()), (std::vector<std::string>{"fifo.m3u", "null"}));

    // Standard output, a pipe here: a link of /dev to one of /proc.
    const ProcessEnd saved = Process::fork([] {
                                 saveFile("/dev/stdout", "to standard output");
                                 return true;
                             }).wait();
    EXPECT_EQ(saved.output, "to standard output");
}

TEST(FileSaverTest, AFileThatAReplaceWouldChangeIsWrittenInPlace) {
    TempFolder temp;
    ::chmod(temp.path().c_str(), 0755);
    const std::string open = temp.makeFolder("open");
    ::chmod(open.c_str(), 0777);
    const std::string closed = temp.makeFolder("closed");
    struct Case {
        std::string file;
        bool unprivileged;
    };
    const Case cases[] = {
        {temp.write("linked.m3u", "old"), false},         // another hard link would keep the old
        {temp.write("open/root's.m3u", "old"), true},     // an owner that we cannot give back
        {temp.write("closed/writable.m3u", "old"), true}, // a folder we may not write
    };
    ::link(cases[0].file.c_str(), (temp / "other-link.m3u").c_str());
    for (const Case& c : {cases[1], cases[2]})
        ::chmod(c.file.c_str(), 0666);
    if (::geteuid() != 0)
        GTEST_SKIP() << "files of another owner need root to be made";

    for (const Case& c : cases) {
        const struct stat before = statOf(c.file);
        const auto save = [&] {
            saveFile(c.file, "new");
            return true;
        };
        EXPECT_TRUE(c.unprivileged ? runAsUnprivilegedUser(save) : save()) << c.file;
        const struct stat after = statOf(c.file);
        EXPECT_EQ(readBytes(c.file), "new") << c.file;
        EXPECT_EQ(after.st_ino, before.st_ino) << c.file;
        EXPECT_EQ(after.st_uid, before.st_uid) << c.file;
        EXPECT_EQ(after.st_mode, before.st_mode) << c.file;
    }
    EXPECT_EQ(readBytes(temp / "other-link.m3u"), "new");
    EXPECT_EQ(namesIn(open), std::vector<std::string>{"root's.m3u"});
}

// A file written in place keeps, when the save fails midway, the old bytes that the new ones
// did not reach, rather than being emptied first; what is written in full is cut to length.
TEST(FileSaverTest, AFailureInPlaceLeavesTheOldBytesPastItAndNamesTheFileAndTheCause) {
    TempFolder temp;
    const std::string file = temp.write("linked.m3u", "old list, a long one");
    const std::string other = temp / "other-link.m3u";
    ::link(file.c_str(), other.c_str());
    {
        const FileSizeLimit limit(4); // a write past it fails (EFBIG), as on a full disk
        EXPECT_EQ(writeErrorOf(file, "the new list"), writeError(file, EFBIG));
    }
    EXPECT_EQ(readBytes(other), "the list, a long one");
    saveFile(file, "new");
    EXPECT_EQ(readBytes(other), "new");
    EXPECT_EQ(statOf(file).st_nlink, 2u);

    // A device that is always full, of our own: /dev/full.
    const std::string device = temp / "full";
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0) {
        EXPECT_EQ(writeErrorOf(device, "list"), writeError(device, ENOSPC));
    }
}

TEST(FileSaverTest, ASignalDuringASaveLeavesTheOldFileAndNothingElse) {
    TempFolder temp;
    const std::string file = temp / "list.m3u";
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // Also where the save needs a temporary name from the start, as on FAT.
        for (const bool unnamedFiles : {true, false}) {
            temp.write("list.m3u", "old");
            const FaultRun run =
                runWithFault({SAVE_THEN_SIGNAL, file, std::to_string(signal)}, {temp.path()},
                             Fault().withUnnamedFiles(unnamedFiles));
            const std::string at =
                std::string(strsignal(signal)) + (unnamedFiles ? "" : ", without unnamed files");
            EXPECT_EQ(run.exitStatus, -1) << at;
            EXPECT_EQ(readBytes(file), "old") << at;
            EXPECT_EQ(namesIn(temp.path()), std::vector<std::string>{"list.m3u"}) << at;
            if (!unnamedFiles) {
                EXPECT_EQ(run.calls.back(), "unlinkat")
                    << at << ": removed by the signal's handler";
            }
        }
    }
}

TEST(FileSaverTest, TheLongestNameSaves) {
    TempFolder temp;
    const std::string longest = temp / std::string(255, 'n');
    saveFile(longest, "first");
    saveFile(longest, "second");
    EXPECT_EQ(readBytes(longest), "second");
    EXPECT_EQ(namesIn(temp.path()).size(), 1u);
}

} // namespace
