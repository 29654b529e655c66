// kandrel-cli copying while things go wrong: each file-system call failing in turn, a kill
// at any moment, an ending signal. On the temporary folder's file system a copy is an
// unnamed file linked in at the end; on a FAT stick it has a hidden temporary name.
#include "platform/FailureText.h"
#include "support/FaultInjection.h"
#include "support/FileSystemFaults.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

bool holdsTemporaryCopy(const std::string& folder) {
    const std::vector<std::string> names = namesIn(folder);
    return std::any_of(names.begin(), names.end(),
                       [](const std::string& name) { return name.starts_with(".kandrel-"); });
}

// Tells of names made in a folder as they come.
class FolderWatch {
public:
    explicit FolderWatch(const std::string& folder)
        : fd_(::inotify_init1(IN_CLOEXEC)) {
        ::inotify_add_watch(fd_, folder.c_str(), IN_CREATE | IN_MOVED_TO);
    }
    ~FolderWatch() { ::close(fd_); }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Waits for `done` to hold, looking again after each name made, for 30 s at most.
    template <typename Done> bool awaitChange(Done done) const {
        pollfd events{fd_, POLLIN, 0};
        while (!done()) {
            if (::poll(&events, 1, 30'000) <= 0)
                return false;
            char buffer[4096];
            if (::read(fd_, buffer, sizeof buffer) <= 0)
                return false;
        }
        return true;
    }

private:
    int fd_;
};

// Where copies go: the temporary folder, and a FAT stick where one can be mounted.
class CopyUnderFaultsTest : public testing::Test {
protected:
    struct Place {
        std::string name, folder;
    };
    std::vector<Place> places() {
        std::vector<Place> places = {{"the temporary folder", temp.makeFolder("to")}};
        if (stick.mountFat(temp / "stick.img", 64))
            places.push_back({"a FAT stick", stick.folder()});
        else
            std::cerr << "Only the temporary folder: " << stick.whyNot() << '\n';
        return places;
    }
    // A list file, in a folder of its own, that names `file`.
    std::string listOf(const std::string& file) {
        return temp.write("lists/list.m3u", "#EXTM3U\r\n" + file + "\r\n");
    }
    // Runs kandrel-cli copying `list` into `folder` with its output thrown away.
    pid_t startCopy(const std::string& list, const std::string& folder) {
        const pid_t child = ::fork();
        if (child == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDERR_FILENO);
            const std::string copyTo = "--copy-to=" + folder;
            ::execl(KANDREL_CLI, KANDREL_CLI, copyTo.c_str(), list.c_str(), nullptr);
            ::_exit(127);
        }
        return child;
    }

    TempFolder temp;
    TestMount stick{temp.makeFolder("stick")};
};

TEST_F(CopyUnderFaultsTest, EachFailingCallIsToldOrHarmlessAndLeavesNoPartialFile) {
    const std::string song = temp.write("src/song.mp3", patternedBytes(300 * 1024));
    const std::string list = listOf(song);
    for (const Place& place : places()) {
        const std::string copy = place.folder + "/song.mp3";
        const std::vector<std::string> command = {KANDREL_CLI, "--copy-to=" + place.folder, list};
        const std::vector<std::string> watched = {temp / "src", place.folder};
        const FaultRun clean = runWithFault(command, watched);
        ASSERT_EQ(clean.exitStatus, 0) << place.name << ": " << clean.standardError;
        ASSERT_TRUE(readBytes(copy) == readBytes(song)) << place.name;
        fs::remove(copy);

        std::string harmless;
        for (std::size_t n = 1; n <= clean.calls.size(); ++n) {
            const std::string call = place.name + ", call " + std::to_string(n) + " (" +
                                     clean.calls[n - 1] + ") failing";
            const FaultRun run = runWithFault(command, watched, static_cast<int>(n), EIO);
            EXPECT_FALSE(holdsTemporaryCopy(place.folder)) << call;
            if (run.exitStatus == 0) {
                // What the copy can do without: looking for the name before it starts, the
                // source's close, its mode and time on a file system that may not hold them.
                EXPECT_TRUE(readBytes(copy) == readBytes(song)) << call;
                harmless += " " + clean.calls[n - 1];
            } else {
                EXPECT_EQ(run.exitStatus, 1) << call;
                // A folder that can no longer be vouched for stops the transfer, and the copy
                // that was made before is not counted: whole, but not known to be there.
                const std::string folderLost =
                    place.folder + ": " + failureText({CopyCause::FolderGone, 0}) + "\n";
                if (run.standardError.find(folderLost) != std::string::npos)
                    EXPECT_TRUE(!fs::exists(copy) || readBytes(copy) == readBytes(song)) << call;
                else
                    EXPECT_FALSE(fs::exists(copy)) << call;
                EXPECT_NE(run.standardError.find("kandrel-cli: "), std::string::npos) << call;
                // Past the first check of the folder, the failure names what failed, the file
                // or the folder, and the cause.
                const std::string cause = ": " + osErrorText(EIO) + "\n";
                EXPECT_TRUE(n == 1 || run.standardError.find(song + cause) != std::string::npos ||
                            run.standardError.find(place.folder + cause) != std::string::npos ||
                            run.standardError.find(folderLost) != std::string::npos)
                    << call << ": " << run.standardError;
            }
            fs::remove(copy);
        }
        std::cerr << place.name << ": " << clean.calls.size()
                  << " calls; harmless when failing:" << harmless << '\n';
    }
}

TEST_F(CopyUnderFaultsTest, AKilledCopyLeavesItsNameAbsentOrComplete) {
    const std::string bytes = patternedBytes(16 << 20);
    const std::string list = listOf(temp.write("src/large.wav", bytes));
    for (const Place& place : places()) {
        const std::string copy = place.folder + "/large.wav";
        // Kills spread over the time that one whole copy takes here.
        const auto start = std::chrono::steady_clock::now();
        int status = 0;
        ::waitpid(startCopy(list, place.folder), &status, 0);
        const auto whole = std::chrono::steady_clock::now() - start;
        ASSERT_TRUE(readBytes(copy) == bytes) << place.name;
        int complete = 0;
        for (int moment = 0; moment < 8; ++moment) {
            fs::remove(copy);
            const pid_t child = startCopy(list, place.folder);
            std::this_thread::sleep_for(whole * moment / 8);
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            if (fs::exists(copy)) {
                EXPECT_TRUE(readBytes(copy) == bytes) << place.name << ", moment " << moment;
                ++complete;
            }
            // Only here may a kill leave something behind: a temporary name, never the copy's.
            for (const std::string& name : namesIn(place.folder)) {
                if (name.starts_with(".kandrel-"))
                    fs::remove(place.folder + "/" + name);
            }
        }
        std::cerr << place.name << ": " << complete << " of 8 kills came after the copy\n";
    }
}

TEST_F(CopyUnderFaultsTest, AnEndingSignalRemovesTheTemporaryCopyOnAFatStick) {
    if (!stick.mountFat(temp / "stick.img", 64))
        GTEST_SKIP() << stick.whyNot();
    const std::string list = listOf(temp.write("src/large.wav", patternedBytes(32 << 20)));
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // The copy is under way once its temporary name is there.
        const FolderWatch watch(stick.folder());
        const pid_t child = startCopy(list, stick.folder());
        ASSERT_TRUE(watch.awaitChange([&] { return holdsTemporaryCopy(stick.folder()); }))
            << strsignal(signal);
        ::kill(child, signal);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << strsignal(signal);
        EXPECT_EQ(namesIn(stick.folder()), std::vector<std::string>{}) << strsignal(signal);
    }
}

} // namespace
