// kandrel-cli copying while things go wrong: each file-system call failing in turn, a kill
// at any moment, an ending signal. On the temporary folder's file system a copy is an
// unnamed file linked in at the end; on a FAT stick it has a hidden temporary name.
#include "platform/FailureText.h"
#include "support/FaultInjection.h"
#include "support/FileSystemFaults.h"
#include "support/FolderWatch.h"
#include "support/Process.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <sys/resource.h>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

bool holdsTemporaryCopy(const std::string& folder) {
    const std::vector<std::string> names = namesIn(folder);
    return std::any_of(names.begin(), names.end(),
                       [](const std::string& name) { return name.starts_with(".kandrel-"); });
}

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
    // Starts kandrel-cli copying `list` into `folder`.
    static Process startCopy(const std::string& list, const std::string& folder) {
        return Process::start({KANDREL_CLI, "--copy-to=" + folder, list});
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
            const FaultRun run =
                runWithFault(command, watched, Fault::failure(static_cast<int>(n)));
            EXPECT_FALSE(holdsTemporaryCopy(place.folder)) << call;
            if (run.exitStatus == 0) {
                // What the copy can do without: looking for the name before it starts, the
                // source's close, its mode and time on a file system that may not hold them.
                EXPECT_TRUE(readBytes(copy) == readBytes(song)) << call;
                harmless += " " + clean.calls[n - 1];
            } else {
                EXPECT_EQ(run.exitStatus, 1) << call;
                // A folder that can no longer be vouched for stops the transfer; the copy that
                // got its name before went into the folder held, and is named.
                const std::string folderLost =
                    "転送を中止しました: " + failureText({CopyCause::FolderGone, 0});
                // A write-out that failed leaves the copy, whole, but maybe not on the device.
                const std::string notWrittenOut =
                    "転送先へ書き込みきれませんでした: " + osErrorText(EIO) + "\n";
                const bool copyMayStay = run.standardError.find(folderLost) != std::string::npos ||
                                         run.standardError.find(notWrittenOut) != std::string::npos;
                if (copyMayStay)
                    EXPECT_TRUE(!fs::exists(copy) || readBytes(copy) == readBytes(song)) << call;
                else
                    EXPECT_FALSE(fs::exists(copy)) << call;
                EXPECT_NE(run.standardError.find("kandrel-cli: "), std::string::npos) << call;
                // Past the first check of the folder, the failure names what failed, the file
                // or the folder, and the cause.
                const std::string cause = ": " + osErrorText(EIO) + "\n";
                EXPECT_TRUE(n == 1 || run.standardError.find(song + cause) != std::string::npos ||
                            run.standardError.find(place.folder + cause) != std::string::npos ||
                            copyMayStay)
                    << call << ": " << run.standardError;
            }
            fs::remove(copy);
        }
        std::cerr << place.name << ": " << clean.calls.size()
                  << " calls; harmless when failing:" << harmless << '\n';
    }
}

// The calls, counted from 1, of the claim of the copy's name by an empty file and of the
// rename that puts the copy in its place: where the file system has neither a rename that refuses
// to replace nor links (FAT through FUSE), the name is claimed by an exclusive create just
// before the rename. None elsewhere.
std::pair<std::size_t, std::size_t> claimedNameCalls(const std::vector<std::string>& calls) {
    const auto rename = std::find(calls.begin(), calls.end(), "renameat");
    if (rename == calls.end())
        return {0, 0};
    const auto claim = std::find(std::make_reverse_iterator(rename), calls.rend(), "openat");
    return {static_cast<std::size_t>(calls.rend() - claim),
            static_cast<std::size_t>(rename - calls.begin()) + 1};
}

// Writes `text` to `path` as a shell's `>` does: into whatever file has the name, or a new one.
void writeAsAShellDoes(const std::string& path, std::string_view text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path;
    EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(fd);
}

// The call, counted from 1, of the last look at the claim before the rename.
std::size_t lastLookAtTheClaim(const std::vector<std::string>& calls) {
    const auto [claimed, renamed] = claimedNameCalls(calls);
    const auto look = std::find(calls.begin() + static_cast<std::ptrdiff_t>(claimed),
                                calls.begin() + static_cast<std::ptrdiff_t>(renamed), "fstatat");
    return static_cast<std::size_t>(look - calls.begin()) + 1;
}

// A kill before each call in turn, as a power cut or the OOM killer may come: from before the
// copy starts, through its pieces, to its naming and after.
TEST_F(CopyUnderFaultsTest, AKilledCopyLeavesItsNameAbsentOrComplete) {
    // More than one of the copy's pieces, so that a kill falls between them.
    const std::string bytes = patternedBytes(9 << 20);
    const std::string list = listOf(temp.write("src/large.wav", bytes));
    for (const Place& place : places()) {
        const std::string copy = place.folder + "/large.wav";
        const std::vector<std::string> command = {KANDREL_CLI, "--copy-to=" + place.folder, list};
        const std::vector<std::string> watched = {temp / "src", place.folder};
        const FaultRun clean = runWithFault(command, watched);
        ASSERT_EQ(clean.exitStatus, 0) << place.name << ": " << clean.standardError;
        ASSERT_TRUE(readBytes(copy) == bytes) << place.name;
        const auto [claimed, renamed] = claimedNameCalls(clean.calls);
        std::size_t complete = 0, claims = 0;
        for (std::size_t n = 1; n <= clean.calls.size(); ++n) {
            const std::string call = place.name + ", killed at call " + std::to_string(n) + " (" +
                                     clean.calls[n - 1] + ")";
            fs::remove(copy);
            const FaultRun run = runWithFault(command, watched, Fault::kill(static_cast<int>(n)));
            ASSERT_EQ(run.signal, SIGKILL) << call;
            if (fs::exists(copy)) {
                const std::string copied = readBytes(copy);
                if (n > claimed && n <= renamed) {
                    EXPECT_TRUE(copied.empty()) << call << ": the claim of the name";
                    ++claims;
                    // Once the claim has its time, it is known as the claim of a run that has
                    // ended: the next run takes it over. A kill in the moment between its
                    // create and its time leaves an empty file like any other.
                    if (n > claimed + 1) {
                        const FaultRun next = runWithFault(command, watched);
                        EXPECT_EQ(next.exitStatus, 0) << call << ": " << next.standardError;
                        EXPECT_TRUE(readBytes(copy) == bytes) << call;
                    }
                } else {
                    EXPECT_TRUE(copied == bytes) << call;
                    ++complete;
                }
            }
            // Only here may a kill leave something behind: a temporary name, never the copy's.
            for (const std::string& name : namesIn(place.folder)) {
                if (name.starts_with(".kandrel-"))
                    fs::remove(place.folder + "/" + name);
            }
        }
        // Kills both before the copy had its name and after.
        EXPECT_GT(complete, 0u) << place.name;
        EXPECT_LT(complete, clean.calls.size()) << place.name;
        std::cerr << place.name << ": " << complete << " of " << clean.calls.size()
                  << " kills came after the copy, " << claims << " left the claim of its name\n";
    }
}

TEST_F(CopyUnderFaultsTest, AnEndingSignalRemovesTheTemporaryCopyOnAFatStick) {
    if (!stick.mountFat(temp / "stick.img", 64))
        GTEST_SKIP() << stick.whyNot();
    const std::string list = listOf(temp.write("src/large.wav", patternedBytes(32 << 20)));
    ProcessOptions withoutCore;
    withoutCore.beforeStart = [] {
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
    };
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        // The copy is under way once its temporary name is there.
        const FolderWatch watch(stick.folder());
        Process copy =
            Process::start({KANDREL_CLI, "--copy-to=" + stick.folder(), list}, withoutCore);
        ASSERT_TRUE(watch.awaitChange([&] { return holdsTemporaryCopy(stick.folder()); }))
            << strsignal(signal);
        ::kill(copy.pid(), signal);
        EXPECT_EQ(copy.wait().signal, signal) << strsignal(signal);
        EXPECT_EQ(namesIn(stick.folder()), std::vector<std::string>{}) << strsignal(signal);
    }
}

// Without a rename that refuses to replace, the copy claims its name before it renames onto
// it. Another program that writes the name meanwhile (a shell's `>`, which knows nothing of
// claims) makes it theirs, and a signal at the moment the claim fails removes nothing of
// theirs. The copy stops at the moment that matters (SIGSTOP), for the other program to act.
TEST_F(CopyUnderFaultsTest, WhatAnotherProgramPutsUnderTheClaimedNameIsTheirs) {
    if (!stick.mountFat(temp / "stick.img", 64))
        GTEST_SKIP() << stick.whyNot();
    const std::string song = temp.write("src/song.mp3", patternedBytes(100 * 1024));
    const std::vector<std::string> command = {KANDREL_CLI, "--copy-to=" + stick.folder(),
                                              listOf(song)};
    const std::vector<std::string> watched = {stick.folder()};
    const std::string name = stick.folder() + "/song.mp3";
    const FaultRun clean = runWithFault(command, watched);
    ASSERT_EQ(clean.exitStatus, 0) << clean.standardError;
    fs::remove(name);
    const auto stopAt = [&](std::size_t call) {
        Fault stop;
        stop.call = static_cast<int>(call);
        stop.signal = SIGSTOP;
        Process copy = startWithFault(command, watched, stop);
        EXPECT_TRUE(copy.awaitStop());
        return copy;
    };

    // Written into the claim just before the copy's last look at it.
    Process written = stopAt(lastLookAtTheClaim(clean.calls));
    ASSERT_EQ(readBytes(name), "") << "the claim";
    writeAsAShellDoes(name, "OTHER\n");
    ::kill(written.pid(), SIGCONT);
    const ProcessEnd conflict = written.wait();
    EXPECT_EQ(conflict.exitStatus, 1);
    EXPECT_NE(conflict.error.find(song + ": " + failureText({CopyCause::DifferentFileThere, 0})),
              std::string::npos)
        << conflict.error;
    EXPECT_EQ(readBytes(name), "OTHER\n");
    EXPECT_EQ(namesIn(stick.folder()), std::vector<std::string>{"song.mp3"});
    fs::remove(name);

    // Made just before the claim, and SIGTERM as the claim finds the name taken.
    Process ended = stopAt(claimedNameCalls(clean.calls).first);
    writeAsAShellDoes(name, "theirs");
    ::kill(ended.pid(), SIGTERM);
    ::kill(ended.pid(), SIGCONT);
    EXPECT_EQ(ended.wait().signal, SIGTERM);
    EXPECT_EQ(readBytes(name), "theirs");
    EXPECT_EQ(namesIn(stick.folder()), std::vector<std::string>{"song.mp3"});
}

// Two runs copying one list into one folder at once: each file ends up there once, whole,
// and a run that meets a name the other is copying says so, never that a different file
// is there.
TEST_F(CopyUnderFaultsTest, TwoRunsIntoOneFolderAtOnceTellNoFalseFailure) {
    if (!stick.mountFat(temp / "stick.img", 64))
        GTEST_SKIP() << stick.whyNot();
    std::string list = "#EXTM3U\r\n";
    std::vector<std::string> names;
    for (int i = 0; i < 120; ++i) {
        names.push_back(std::to_string(1000 + i) + ".mp3");
        list += temp.write("src/" + names.back(), patternedBytes(48 << 10)) + "\r\n";
    }
    const std::string listFile = temp.write("lists/list.m3u", list);
    Process first = startCopy(listFile, stick.folder());
    Process second = startCopy(listFile, stick.folder());
    const std::string beingCopied = failureText({CopyCause::BeingCopied, 0});
    for (Process* run : {&first, &second}) {
        const ProcessEnd end = run->wait();
        std::istringstream lines(end.error);
        for (std::string line; std::getline(lines, line);) {
            if (line.find(temp / "src/") != std::string::npos) {
                EXPECT_TRUE(line.ends_with(": " + beingCopied)) << line;
            }
        }
        EXPECT_EQ(end.exitStatus == 0, end.error.find(beingCopied) == std::string::npos)
            << end.error;
    }
    EXPECT_EQ(namesIn(stick.folder()), names);
    for (const std::string& name : names)
        EXPECT_TRUE(readBytes(stick.folder() + "/" + name) == patternedBytes(48 << 10)) << name;
}

// The number of files that the counts line at the end says were copied: the first number in
// it, in either language.
int copiedCount(const std::string& standardError) {
    const std::string counts = standardError.substr(standardError.rfind("kandrel-cli: "));
    const std::size_t digit = counts.find_first_of("0123456789");
    return digit == std::string::npos ? -1 : std::stoi(counts.substr(digit));
}

TEST_F(CopyUnderFaultsTest, AStickPulledOutStopsTheCopyAndNothingLandsOnTheDiskBelow) {
    const std::string image = temp / "stick.img";
    if (!stick.mountFat(image, 64))
        GTEST_SKIP() << stick.whyNot();
    std::string list = "#EXTM3U\r\n";
    const std::string bytes = patternedBytes(128 << 10);
    for (int i = 0; i < 200; ++i)
        list += temp.write("src/" + std::to_string(1000 + i) + ".mp3", bytes) + "\r\n";
    Process copy = startCopy(temp.write("lists/list.m3u", list), stick.folder());
    {
        // The watch goes before the stick is looked at again: it holds the stick's folder.
        const FolderWatch watch(stick.folder());
        // Two copies done, so that the first was counted before the second started.
        ASSERT_TRUE(watch.awaitChange([&] {
            const std::vector<std::string> names = namesIn(stick.folder());
            return std::count_if(names.begin(), names.end(), [](const std::string& name) {
                       return !name.starts_with(".kandrel-");
                   }) >= 2;
        }));
        stick.pullOut();
    }
    const ProcessEnd end = copy.wait();

    EXPECT_EQ(end.exitStatus, 1);
    EXPECT_NE(end.error.find("転送を中止しました: " + failureText({CopyCause::FolderGone, 0})),
              std::string::npos)
        << end.error;
    EXPECT_EQ(namesIn(stick.folder()), std::vector<std::string>{})
        << "nothing written to the disk below the stick";
    // The stick holds what was counted, whole, and no temporary copy; the files not copied are
    // counted too.
    const int copied = copiedCount(end.error);
    EXPECT_GT(copied, 0) << end.error;
    EXPECT_LT(copied, 200) << end.error;
    EXPECT_NE(
        end.error.find("0 個は失敗し、" + std::to_string(200 - copied) + " 個はコピーしていません"),
        std::string::npos)
        << end.error;
    TestMount again{temp.makeFolder("again")};
    ASSERT_TRUE(again.mountFatImage(image)) << again.whyNot();
    const std::vector<std::string> onStick = namesIn(again.folder());
    EXPECT_FALSE(holdsTemporaryCopy(again.folder()));
    EXPECT_EQ(static_cast<int>(onStick.size()), copied);
    for (const std::string& name : onStick)
        EXPECT_TRUE(readBytes(again.folder() + "/" + name) == bytes) << name;
}

TEST_F(CopyUnderFaultsTest, AFileSizeLimitFailsTheFilesPastItAndTheRestGoOn) {
    const std::string small = patternedBytes(64 << 10);
    const std::string list =
        temp.write("lists/list.m3u", temp.write("src/a.mp3", small) + "\r\n" +
                                         temp.write("src/b.wav", patternedBytes(2 << 20)) + "\r\n" +
                                         temp.write("src/c.mp3", small) + "\r\n");
    ProcessOptions limited;
    // As a shell's ulimit -f leaves it: the signal at its default, which ends the process.
    limited.beforeStart = [] {
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{1 << 20, 1 << 20};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    };
    for (const Place& place : places()) {
        const ProcessEnd end =
            runProcess({KANDREL_CLI, "--copy-to=" + place.folder, list}, limited);
        EXPECT_EQ(end.signal, 0) << place.name;
        EXPECT_EQ(end.exitStatus, 1) << place.name;
        EXPECT_NE(end.error.find("b.wav: " + failureText({CopyCause::FileSizeLimit, 0})),
                  std::string::npos)
            << place.name << ": " << end.error;
        EXPECT_EQ(namesIn(place.folder), (std::vector<std::string>{"a.mp3", "c.mp3"}))
            << place.name;

        // A list written with -o fails as a write, and the old list stays.
        const std::string output = temp.write("out/list.m3u", "old");
        std::string many = "#EXTM3U\r\n";
        while (many.size() < (2 << 20))
            many += "/music/a rather long name for a song, to fill the list.mp3\r\n";
        const ProcessEnd saved =
            runProcess({KANDREL_CLI, "-o", output, temp.write("lists/many.m3u", many)}, limited);
        EXPECT_EQ(saved.signal, 0) << place.name;
        EXPECT_EQ(saved.exitStatus, 1) << place.name;
        EXPECT_NE(saved.error.find("kandrel-cli: "), std::string::npos);
        EXPECT_EQ(readBytes(output), "old");
    }
}

TEST_F(CopyUnderFaultsTest, AWriteOutThatFailsIsTheTransfersFailure) {
    const std::string song = temp.write("src/song.mp3", patternedBytes(100 * 1024));
    const std::string list = listOf(song);
    for (const Place& place : places()) {
        const std::vector<std::string> command = {KANDREL_CLI, "--copy-to=" + place.folder, list};
        const FaultRun clean = runWithFault(command, {place.folder});
        ASSERT_EQ(clean.exitStatus, 0) << place.name << ": " << clean.standardError;
        const auto writeOut = std::find(clean.calls.begin(), clean.calls.end(), "syncfs");
        ASSERT_NE(writeOut, clean.calls.end()) << place.name << ": the folder is written out";
        fs::remove(place.folder + "/song.mp3");

        const int failing = static_cast<int>(writeOut - clean.calls.begin()) + 1;
        const FaultRun run = runWithFault(command, {place.folder}, Fault::failure(failing));
        EXPECT_EQ(run.exitStatus, 1) << place.name;
        EXPECT_NE(run.standardError.find("転送先へ書き込みきれませんでした: " + osErrorText(EIO)),
                  std::string::npos)
            << place.name << ": " << run.standardError;
        fs::remove(place.folder + "/song.mp3");
    }
}

TEST_F(CopyUnderFaultsTest, VerifyingFindsACopyThatReadsBackOtherThanItsFile) {
    const std::string song = temp.write("src/song.mp3", patternedBytes(300 * 1024));
    const std::string list = listOf(song);
    for (const Place& place : places()) {
        const std::vector<std::string> command = {KANDREL_CLI, "--verify",
                                                  "--copy-to=" + place.folder, list};
        const FaultRun sound = runWithFault(command, {place.folder});
        EXPECT_EQ(sound.exitStatus, 0) << place.name << ": " << sound.standardError;
        fs::remove(place.folder + "/song.mp3");

        // The device gives back another byte than it took.
        const FaultRun changed = runWithFault(command, {place.folder}, Fault::corruptingReads());
        EXPECT_EQ(changed.exitStatus, 1) << place.name;
        EXPECT_NE(changed.standardError.find(song + ": " +
                                             failureText({CopyCause::CopyDiffers, 0}) + "\n"),
                  std::string::npos)
            << place.name << ": " << changed.standardError;
        EXPECT_NE(changed.standardError.find("0 個をコピー、0 個は既にあり、1 個は失敗しました"),
                  std::string::npos)
            << place.name << ": " << changed.standardError;
        EXPECT_FALSE(fs::exists(place.folder + "/song.mp3"))
            << place.name << ": a copy known to be wrong is removed";
    }
}

} // namespace
