#include "platform/CopyFile.h"

#include "platform/FailureText.h"
#include "platform/TargetFolder.h"
#include "support/CopyFile.h"
#include "support/FileSystemFaults.h"
#include "support/Process.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

struct stat statOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info;
}

TEST(CopyFileTest, ACopyKeepsBytesPermissionsAndModificationTime) {
    TempFolder temp;
    struct Case {
        std::string name, bytes;
        mode_t mode, copyMode;
    };
    const Case cases[] = {
        {"empty", "", 0644, 0644},
        {"small.mp3", std::string("a\0b\r\n\xFF", 6), 0754, 0754},
        {"large.wav", patternedBytes(3 * 1024 * 1024 + 5), 0400, 0400},
        {"setuid", "x", 06755, 0755},
    };
    const std::string to = temp.makeFolder("to");
    const timespec times[2] = {{1'000'000'000, 123'456'789}, {1'100'000'000, 987'654'321}};
    const mode_t mask = ::umask(077); // the source's bits, not the mask's
    std::vector<std::string> copied;
    for (const Case& c : cases) {
        const std::string source = temp.write("from/" + c.name, c.bytes);
        ::chmod(source.c_str(), c.mode);
        ::utimensat(AT_FDCWD, source.c_str(), times, 0);
        const std::string target = to + "/" + c.name;
        EXPECT_EQ(copyFile(source, target).outcome, CopyOutcome::Copied) << c.name;
        EXPECT_TRUE(readBytes(target) == c.bytes) << c.name;
        const struct stat info = statOf(target);
        EXPECT_EQ(info.st_mode & 07777, c.copyMode) << c.name;
        EXPECT_EQ(info.st_mtim.tv_sec, times[1].tv_sec) << c.name;
        EXPECT_EQ(info.st_mtim.tv_nsec, times[1].tv_nsec) << c.name;
        copied.push_back(c.name);
    }
    ::umask(mask);
    std::sort(copied.begin(), copied.end());
    EXPECT_EQ(namesIn(to), copied) << "nothing but the copies";

    // A link as the source stands for its file.
    const std::string link = temp.makeLink("link.mp3", temp / "from/small.mp3");
    EXPECT_EQ(copyFile(link, to + "/link.mp3").outcome, CopyOutcome::Copied);
    EXPECT_FALSE(fs::is_symlink(to + "/link.mp3"));
    EXPECT_EQ(readBytes(to + "/link.mp3"), cases[1].bytes);

    // A file whose size the system does not tell reads whole all the same.
    ASSERT_EQ(statOf("/proc/self/cmdline").st_size, 0);
    EXPECT_EQ(copyFile("/proc/self/cmdline", to + "/cmdline").outcome, CopyOutcome::Copied);
    EXPECT_EQ(readBytes(to + "/cmdline"), readBytes("/proc/self/cmdline"));
}

// The copy is read back and compared a piece at a time: a difference anywhere counts, at
// either end of a piece and of the file, and so does a byte more or less.
TEST(CopyFileTest, VerifyingFindsEveryDifferenceBetweenACopyAndItsFile) {
    TempFolder temp;
    const std::optional<TargetFolder> folder = TargetFolder::open(temp.makeFolder("to"));
    ASSERT_TRUE(folder);
    const std::string odd = patternedBytes(200 * 1024 + 7);
    const std::string whole = patternedBytes(256 * 1024); // whole pieces, whatever their size
    const auto changed = [](std::string bytes, std::size_t at) {
        bytes[at] = static_cast<char>(bytes[at] ^ 0x40);
        return bytes;
    };
    struct Case {
        std::string what, source, copy;
        bool same;
    };
    const Case cases[] = {
        {"the same bytes", odd, odd, true},
        {"the same whole pieces", whole, whole, true},
        {"both empty", "", "", true},
        {"the first byte", odd, changed(odd, 0), false},
        {"a byte inside", odd, changed(odd, 150 * 1024 + 3), false},
        {"the last byte", odd, changed(odd, odd.size() - 1), false},
        {"the last byte of whole pieces", whole, changed(whole, whole.size() - 1), false},
        {"a byte missing", odd, odd.substr(0, odd.size() - 1), false},
        {"a byte more", whole, whole + "x", false},
        {"nothing", odd, "", false},
    };
    for (const Case& c : cases) {
        const std::string source = temp.write("from/song.wav", c.source);
        temp.write("to/song.wav", c.copy);
        const std::optional<CopyFailure> failure = folder->verify("song.wav", source);
        if (c.same) {
            EXPECT_FALSE(failure) << c.what;
        } else {
            ASSERT_TRUE(failure) << c.what;
            EXPECT_EQ(failure->cause, CopyCause::CopyDiffers) << c.what;
        }
    }
}

TEST(CopyFileTest, ACopyNeverTouchesWhatIsAlreadyThere) {
    TempFolder temp;
    const std::string source = temp.write("new.mp3", "new");
    const std::string file = temp.write("to/file.mp3", "old");
    const std::string linked = temp.write("linked.mp3", "old");
    const std::string link = temp.makeLink("to/link.mp3", linked);
    const std::string dangling = temp.makeLink("to/dangling.mp3", temp / "nowhere.mp3");
    const std::string folder = temp.makeFolder("to/folder.mp3");
    for (const std::string& target : {file, link, dangling, folder})
        EXPECT_EQ(copyFile(source, target).outcome, CopyOutcome::AlreadyThere) << target;

    EXPECT_EQ(readBytes(file), "old");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readBytes(linked), "old");
    EXPECT_FALSE(fs::exists(temp / "nowhere.mp3"));
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_EQ(namesIn(temp / "to"),
              (std::vector<std::string>{"dangling.mp3", "file.mp3", "folder.mp3", "link.mp3"}));
}

TEST(CopyFileTest, HolesStayHoles) {
    TempFolder temp;
    const std::string source = temp / "sparse.img";
    const std::string data(4096, 'd');
    {
        // A hole first, data between holes, and a hole at the end.
        const int fd = ::open(source.c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_EQ(::pwrite(fd, data.data(), data.size(), 1 << 20), 4096);
        ASSERT_EQ(::pwrite(fd, data.data(), data.size(), 3 << 20), 4096);
        ASSERT_EQ(::ftruncate(fd, 6 << 20), 0);
        ::close(fd);
    }
    if (statOf(source).st_blocks * 512 >= (6 << 20))
        GTEST_SKIP() << "the temporary folder's file system keeps no holes";
    const std::string target = temp / "copy.img";
    ASSERT_EQ(copyFile(source, target).outcome, CopyOutcome::Copied);
    EXPECT_TRUE(readBytes(target) == readBytes(source));
    EXPECT_LE(statOf(target).st_blocks, statOf(source).st_blocks);
}

// What a failed copy is expected to say, after `prepare` has set its fault up.
struct FailureCase {
    std::string what;
    CopyCause cause;
};

void expectFailure(const CopyResult& result, const FailureCase& expected) {
    EXPECT_EQ(result.outcome, CopyOutcome::Failed) << expected.what;
    EXPECT_EQ(result.failure.cause, expected.cause) << expected.what;
}

TEST(CopyFileTest, EachFailureTellsItsCauseAndLeavesNothing) {
    TempFolder temp;
    const std::string to = temp.makeFolder("to");
    const std::string file = temp.write("file.mp3", "x");
    const std::string fifo = temp / "fifo";
    ::mkfifo(fifo.c_str(), 0644);
    struct Case {
        FailureCase expected;
        std::string source, target;
    };
    const Case cases[] = {
        {{"a missing source", CopyCause::SourceMissing}, temp / "missing.mp3", to + "/missing.mp3"},
        {{"a folder", CopyCause::NotAFile}, temp.makeFolder("folder"), to + "/folder"},
        // Waiting for a writer would hang the copy.
        {{"a FIFO", CopyCause::NotAFile}, fifo, to + "/fifo"},
        {{"a missing folder", CopyCause::FolderMissing}, file, temp / "no/such/file.mp3"},
        {{"a name too long", CopyCause::NameTooLong}, file, to + "/" + std::string(256, 'n')},
    };
    for (const Case& c : cases)
        expectFailure(copyFile(c.source, c.target), c.expected);
    EXPECT_TRUE(fs::is_empty(to));
    EXPECT_FALSE(fs::exists(temp / "no"));

    {
        // Past the size limit a write fails as on a file system that holds no larger file.
        const std::string long_ = temp.write("long.wav", std::string(256 * 1024, 'x'));
        const FileSizeLimit limit(4096);
        expectFailure(copyFile(long_, to + "/long.wav"), {"too large", CopyCause::FileSizeLimit});
    }
    EXPECT_TRUE(fs::is_empty(to));
}

TEST(CopyFileTest, AnUnreadableSourceOrAReadOnlyFolderAsAUserMeetsThem) {
    TempFolder temp;
    ::chmod(temp.path().c_str(), 0755);
    const std::string locked = temp.write("locked.mp3", "x");
    ::chmod(locked.c_str(), 0);
    const std::string open = temp.write("open.mp3", "x");
    ::chmod(open.c_str(), 0644);
    const std::string to = temp.makeFolder("to");
    ::chmod(to.c_str(), 0777);
    const std::string readOnly = temp.makeFolder("read-only");
    ::chmod(readOnly.c_str(), 0555);

    // The child's answer is its only way out: each check must hold for it to say yes.
    EXPECT_TRUE(runAsUnprivilegedUser([&] {
        const CopyResult unreadable = copyFile(locked, to + "/locked.mp3");
        const CopyResult unwritable = copyFile(open, readOnly + "/open.mp3");
        return unreadable.failure.cause == CopyCause::SourceNotReadable &&
               unwritable.failure.cause == CopyCause::FolderNotWritable &&
               unreadable.outcome == CopyOutcome::Failed &&
               unwritable.outcome == CopyOutcome::Failed;
    }));
    EXPECT_TRUE(fs::is_empty(to));
    EXPECT_TRUE(fs::is_empty(readOnly));
}

TEST(CopyFileTest, AFullOrReadOnlyFileSystemLeavesNoPartialFile) {
    TempFolder temp;
    TestMount small(temp.makeFolder("small"));
    if (!small.mountTmpfs("size=64k"))
        GTEST_SKIP() << small.whyNot();
    // From another file system and from the same one, whose copies take different ways.
    const std::string inside = temp.write("small/inside.wav", patternedBytes(40 * 1024));
    const std::string outside = temp.write("outside.wav", patternedBytes(256 * 1024));
    for (const std::string& source : {outside, inside}) {
        expectFailure(copyFile(source, small.folder() + "/copy.wav"),
                      {source, CopyCause::DiskFull});
        EXPECT_EQ(namesIn(small.folder()), std::vector<std::string>{"inside.wav"});
    }

    // A copy that fits, in the room that the failed ones gave back.
    const std::string fits = temp.write("fits.wav", patternedBytes(16 * 1024));
    EXPECT_EQ(copyFile(fits, small.folder() + "/fits.wav").outcome, CopyOutcome::Copied);
    EXPECT_EQ(readBytes(small.folder() + "/fits.wav"), readBytes(fits));

    TestMount readOnly(temp.makeFolder("read-only"));
    if (!readOnly.mountTmpfs("ro"))
        GTEST_SKIP() << readOnly.whyNot();
    expectFailure(copyFile(fits, readOnly.folder() + "/fits.wav"),
                  {"read-only", CopyCause::ReadOnly});
}

TEST(CopyFileTest, AStopEndsTheCopyLeavingNothing) {
    TempFolder temp;
    const std::string source = temp.write("long.wav", patternedBytes(1 << 20));
    const std::string to = temp.makeFolder("to");
    std::stop_source stop;
    stop.request_stop();
    EXPECT_EQ(copyFile(source, to + "/long.wav", stop.get_token()).outcome, CopyOutcome::Stopped);
    EXPECT_TRUE(fs::is_empty(to));
}

// A name of the temporary copies' form, made `age` seconds ago by `process`.
std::string temporaryName(long process, std::time_t age = 0, int serial = 1) {
    return ".kandrel-" + std::to_string(process) + "-" + std::to_string(std::time(nullptr) - age) +
           "-" + std::to_string(serial);
}

TEST(CopyFileTest, LeftoversGoByEveryMarkOfATemporaryCopyAndNoRunsHold) {
    TempFolder temp;
    TestMount mount(temp.makeFolder("to"));
    if (!mount.mountTmpfs("size=1m"))
        GTEST_SKIP() << mount.whyNot();
    const std::optional<TargetFolder> folder = TargetFolder::open(mount.folder());
    ASSERT_TRUE(folder);
    // Left by ended runs: one of another process, and one of this very process, whose device
    // went away under it and came back.
    const std::string ended = temporaryName(99999), own = temporaryName(::getpid(), 3600);
    // What merely looks like one stays, and so does what a run holds.
    const std::vector<std::string> kept = {
        ".kandrel-99999-1",                   // the form of old, which tells no time
        ".kandrel-0099995-7",                 // not as the number is written
        temporaryName(99999, 30 * 24 * 3600), // written long after the time it tells
        temporaryName(99999) + "x",
        "song.mp3",
        ".kandrel-",
    };
    for (const std::string& name : {ended, own})
        temp.write("to/" + name, "part of a copy");
    for (const std::string& name : kept)
        temp.write("to/" + name, "a file of the user's");
    const std::string link = temporaryName(99999, 0, 3);
    temp.makeLink("to/" + link, mount.folder() + "/song.mp3");
    // Held by a process of its own: a run under way.
    const std::string held = temporaryName(99999, 0, 4);
    temp.write("to/" + held, "a copy under way");
    const int holder = ::open((mount.folder() + "/" + held).c_str(), O_RDONLY);
    ::flock(holder, LOCK_EX);
    Process running = Process::fork([] {
        ::pause();
        return true;
    });
    ::close(holder);

    const Leftovers leftovers = folder->removeLeftovers();
    ::kill(running.pid(), SIGKILL);
    running.wait();
    EXPECT_EQ(leftovers.removed, 2);
    EXPECT_EQ(leftovers.notRemoved, 0);
    std::vector<std::string> expected = kept;
    expected.insert(expected.end(), {link, held});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(mount.folder()), expected);

    // The run has ended: its copy is a leftover now. On a file system that refuses the
    // removal, it is counted.
    const std::string readOnly = temporaryName(99999, 0, 5);
    temp.write("to/" + readOnly, "part of a copy");
    ASSERT_EQ(::mount(nullptr, mount.folder().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr),
              0);
    const Leftovers refused = folder->removeLeftovers();
    EXPECT_EQ(refused.removed, 0);
    EXPECT_EQ(refused.notRemoved, 2);
}

// Causes the program has no text of its own for are told in the OS's words.
TEST(CopyFileTest, OtherCausesAreToldInTheWordsOfTheOS) {
    EXPECT_EQ(failureText({CopyCause::Other, EIO}), std::strerror(EIO));
}

// A FAT file system through FUSE, as a USB stick is mounted on many desktops: no unnamed
// files, no links, no rename that refuses to replace, names compared without case, and
// characters such as ":" refused.
class FatStickTest : public testing::Test {
protected:
    void SetUp() override {
        if (!stick.mountFat(temp / "stick.img"))
            GTEST_SKIP() << stick.whyNot();
    }

    // The stick's names, which must never hold a temporary copy once a copy has ended.
    std::vector<std::string> onStick() { return namesIn(stick.folder()); }

    TempFolder temp;
    TestMount stick{temp.makeFolder("stick")};
};

TEST_F(FatStickTest, CopiesKeepBytesAndTime) {
    const std::string song = temp.write("from/Song.mp3", patternedBytes(300 * 1024));
    const timespec times[2] = {{1'000'000'000, 0}, {1'100'000'000, 0}};
    ::utimensat(AT_FDCWD, song.c_str(), times, 0);
    ASSERT_EQ(copyFile(song, stick.folder() + "/Song.mp3").outcome, CopyOutcome::Copied);
    EXPECT_TRUE(readBytes(stick.folder() + "/Song.mp3") == readBytes(song));
    EXPECT_EQ(statOf(stick.folder() + "/Song.mp3").st_mtim.tv_sec, times[1].tv_sec);

    // FAT holds no holes: the copy gets zeros in their place.
    const std::string sparse = temp / "from/sparse.img";
    const int fd = ::open(sparse.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_EQ(::pwrite(fd, "data", 4, 1 << 20), 4);
    ASSERT_EQ(::ftruncate(fd, 2 << 20), 0);
    ::close(fd);
    ASSERT_EQ(copyFile(sparse, stick.folder() + "/sparse.img").outcome, CopyOutcome::Copied);
    EXPECT_TRUE(readBytes(stick.folder() + "/sparse.img") == readBytes(sparse));
    EXPECT_EQ(onStick(), (std::vector<std::string>{"Song.mp3", "sparse.img"}));
}

TEST_F(FatStickTest, NamesThatDifferOnlyInCaseAreOneName) {
    const std::string first = temp.write("a/Song.mp3", "first");
    const std::string second = temp.write("b/SONG.MP3", "second");
    EXPECT_EQ(copyFile(first, stick.folder() + "/Song.mp3").outcome, CopyOutcome::Copied);
    EXPECT_EQ(copyFile(second, stick.folder() + "/SONG.MP3").outcome, CopyOutcome::AlreadyThere);
    EXPECT_EQ(readBytes(stick.folder() + "/Song.mp3"), "first");
    EXPECT_EQ(onStick(), std::vector<std::string>{"Song.mp3"});
}

TEST_F(FatStickTest, ANameFatRefusesFailsWithItsCause) {
    const std::string song = temp.write("from/a:b.mp3", "song");
    const CopyResult result = copyFile(song, stick.folder() + "/a:b.mp3");
    expectFailure(result, {"a:b.mp3", CopyCause::NameRefused});
    EXPECT_TRUE(onStick().empty());
}

TEST_F(FatStickTest, AFullStickOrAStopLeavesNothing) {
    const std::string large = temp.write("large.wav", patternedBytes(40 << 20));
    EXPECT_EQ(copyFile(large, stick.folder() + "/large.wav").outcome, CopyOutcome::Failed);
    EXPECT_TRUE(onStick().empty());

    std::stop_source stop;
    stop.request_stop();
    EXPECT_EQ(copyFile(large, stick.folder() + "/large.wav", stop.get_token()).outcome,
              CopyOutcome::Stopped);
    EXPECT_TRUE(onStick().empty());
}

TEST_F(FatStickTest, AFileMadeWhileTheCopyRunsIsNeverReplaced) {
    // Another program makes the name while the copy is under way, exclusively, as a careful
    // copy tool does: whoever made the name first keeps it, in every round.
    const std::string bytes = patternedBytes(256 << 10);
    const std::string song = temp.write("from/song.mp3", bytes);
    const std::string name = stick.folder() + "/song.mp3";
    int theirs = 0;
    for (int round = 0; round < 150; ++round) {
        std::atomic<bool> made = false;
        std::jthread other([&](std::stop_token stop) {
            // From the moment the copy's bytes are all written, when it is about to take its
            // name, until it is done.
            const auto written = [&] {
                for (const std::string& held : onStick()) {
                    struct stat info {};
                    if (::stat((stick.folder() + "/" + held).c_str(), &info) == 0 &&
                        static_cast<std::size_t>(info.st_size) == bytes.size())
                        return true;
                }
                return false;
            };
            while (!stop.stop_requested() && !written()) {
            }
            while (!stop.stop_requested()) {
                const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
                if (fd >= 0) {
                    made = ::write(fd, "theirs", 6) == 6;
                    ::close(fd);
                    return;
                }
            }
        });
        const CopyResult result = copyFile(song, name);
        other.request_stop();
        other.join();
        if (made) {
            ++theirs;
            EXPECT_EQ(result.outcome, CopyOutcome::AlreadyThere) << "round " << round;
            EXPECT_EQ(readBytes(name), "theirs") << "round " << round;
        } else {
            EXPECT_EQ(result.outcome, CopyOutcome::Copied) << "round " << round;
            EXPECT_TRUE(readBytes(name) == bytes) << "round " << round;
        }
        EXPECT_EQ(onStick(), std::vector<std::string>{"song.mp3"}) << "round " << round;
        fs::remove(name);
    }
    std::cerr << "The other program made the name first in " << theirs << " of 150 rounds\n";
}

TEST_F(FatStickTest, AStopActsWithinOnePieceOfALargeFileAndLeavesNothing) {
    const std::string large = temp.write("large.wav", patternedBytes(24 << 20));
    const std::optional<TargetFolder> folder = TargetFolder::open(stick.folder());
    ASSERT_TRUE(folder);
    std::stop_source stop;
    std::vector<std::uint64_t> told;
    CopyPace pace;
    pace.pushToDevice = true;
    pace.progressed = [&](std::uint64_t copied) {
        told.push_back(copied);
        stop.request_stop(); // Escape, as soon as the first piece is on the stick
    };
    EXPECT_EQ(folder->copy(large, "large.wav", stop.get_token(), pace).outcome,
              CopyOutcome::Stopped);
    EXPECT_EQ(told.size(), 1u) << "no piece after the stop";
    EXPECT_LE(told.front(), std::uint64_t{8} << 20);
    EXPECT_TRUE(onStick().empty());
}

} // namespace
