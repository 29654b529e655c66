#include "list/Transfer.h"

#include "platform/CopyFile.h"
#include "platform/FileSystem.h"
#include "support/CurrentFolderScope.h"
#include "support/TempFolder.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include "support/FileSystemFaults.h"

#include <sys/stat.h>
#endif

namespace {

namespace fs = std::filesystem;

// Whether the copy tells how far it is within a file: Windows asks CopyFileExW's caller
// between the pieces, Wine never does.
bool progressWithinFiles() {
#ifdef _WIN32
    return !::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version");
#else
    return true;
#endif
}

// A request that names the files as `names` says.
TransferRequest naming(NameChoice names, bool number = false) {
    TransferRequest request;
    request.names = names;
    request.number = number;
    return request;
}

// `entries` planned into `folder` (files whose names are a problem left out), and carried
// out.
TransferReport transfer(const std::vector<std::string>& entries, const std::string& folder,
                        const TransferSteps& steps = {}, std::stop_token stop = {}) {
    StringList list;
    for (const std::string& entry : entries)
        list.append(entry);
    const std::optional<TargetFolder> target = TargetFolder::open(folder);
    if (!target)
        throw std::runtime_error("no folder " + folder);
    const TransferRequest request = naming(NameChoice::Skip);
    return runTransfer(planTransfer(list, *target, request), *target, request, steps,
                       std::move(stop));
}

// The file's modification time set `seconds` from the present one.
void shiftTime(const std::string& path, int seconds) {
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(seconds));
}

TEST(TransferTest, CopiesEveryEntryInOrderTellingEachAfterItsCopy) {
    TempFolder temp;
    const std::vector<std::string> entries = {temp.write("a/1.mp3", "one"),
                                              temp.write("b/2.wav", "two"),
                                              temp.write("b/c/3 曲.mid", "three")};
    const std::vector<std::string> names = {"1.mp3", "2.wav", "3 曲.mid"};
    // The folder with and without a final delimiter.
    for (const std::string& folder : {temp.makeFolder("to"), temp.makeFolder("slash") + "/"}) {
        const std::string into = fs::path(folder + "/").lexically_normal().string();
        std::vector<std::pair<int, int>> calls;
        TransferSteps steps;
        steps.progressed = [&](const TransferProgress& progress) {
            const int done = progress.filesDone, count = progress.files;
            calls.emplace_back(done, count);
            EXPECT_EQ(progress.bytes, 11u);
            EXPECT_TRUE(pathExists(into + names[done - 1])) << "told before the copy: " << done;
            if (done < count) {
                EXPECT_FALSE(pathExists(into + names[done])) << "out of order: " << done;
            }
        };
        const TransferReport report = transfer(entries, folder, steps);
        EXPECT_EQ(report.copied, 3) << folder;
        EXPECT_EQ(report.bytesCopied, 11u) << folder;
        EXPECT_EQ(report.alreadyThere, 0) << folder;
        EXPECT_TRUE(report.failures.empty()) << folder;
        EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
        EXPECT_EQ(readBytes(into + names[0]) + readBytes(into + names[1]) +
                      readBytes(into + names[2]),
                  "onetwothree");
    }
}

TEST(TransferTest, CopiedAlreadyThereOrFailedAndCommentsPassedOver) {
    TempFolder temp;
    const std::string to = temp.makeFolder("to");
    // The same file (its size, and its time within FAT's 2 s), and another of its name.
    const std::string same = temp.write("same.mp3", "same");
    fs::copy_file(same, to + "/same.mp3");
    shiftTime(to + "/same.mp3", 1);
    temp.write("to/other.mp3", "old");
    shiftTime(to + "/other.mp3", -10);
    const std::string missing = temp / "missing.mp3";
    const std::vector<std::string> entries = {
        "#EXTM3U",
        temp.write("a/twice.mp3", "first"),
        "\t#EXTINF:215,AC/DC - Live",        // not a path: no "DC - Live" is tried
        temp.write("b/twice.mp3", "second"), // the same name from another folder
        missing,
        // whose name is empty, not the target folder's
        temp.makeFolder("folder") + systemPathSyntax().separator(),
        temp / "folder/..",
        "",
        " \t",
        same,
        temp.write("other.mp3", "new"),
        temp.write("last.mp3", "last"),
    };
    std::vector<std::string> told;
    int lastCount = 0;
    TransferSteps steps;
    steps.failed = [&](const TransferFailure& failure) { told.push_back(failure.entry); };
    steps.progressed = [&](const TransferProgress& progress) { lastCount = progress.files; };
    const TransferReport report = transfer(entries, to, steps);

    EXPECT_EQ(report.copied, 2);
    EXPECT_EQ(report.alreadyThere, 1);
    const std::vector<std::pair<std::string, CopyCause>> failures = {
        {temp / "b/twice.mp3", CopyCause::NameEarlierInList},
        {missing, CopyCause::SourceMissing},
        {temp / "folder/", CopyCause::NotAFile},
        {temp / "folder/..", CopyCause::NotAFile},
        {temp / "other.mp3", CopyCause::DifferentFileThere},
    };
    ASSERT_EQ(report.failures.size(), failures.size());
    for (std::size_t i = 0; i < failures.size(); ++i) {
        EXPECT_EQ(report.failures[i].entry, failures[i].first) << i;
        EXPECT_EQ(report.failures[i].failure.cause, failures[i].second) << i;
        EXPECT_EQ(told[i], failures[i].first);
    }
    EXPECT_EQ(lastCount, 2) << "only the files copied count towards the progress";
    EXPECT_EQ(readBytes(to + "/twice.mp3"), "first");
    EXPECT_EQ(readBytes(to + "/other.mp3"), "old");
    EXPECT_EQ(readBytes(to + "/last.mp3"), "last");
    EXPECT_EQ(std::distance(fs::directory_iterator(to), fs::directory_iterator()), 4);
}

TEST(TransferTest, AStopInterruptsTheFileBeingCopiedAndCopiesNoMore) {
    TempFolder temp;
    const std::vector<std::string> entries = {
        temp.write("1.mp3", "one"), temp.write("2.mp3", "two"), temp.write("3.mp3", "three"),
        temp.write("4.mp3", "four")};
    struct Case {
        std::string what;
        bool duringCopy; // or after it
        int copied, left;
    };
    const Case cases[] = {
        {"during the second file", true, 1, 3},
        {"after the second file", false, 2, 2},
    };
    for (const Case& c : cases) {
        const std::string to = temp.makeFolder("to " + c.what);
        std::stop_source stop;
        TransferSteps steps;
        steps.copy = [&](const std::string& source, const TargetFolder& folder,
                         std::string_view name, std::stop_token token, const CopyPace& pace) {
            if (c.duringCopy && source == entries[1])
                stop.request_stop();
            return folder.copy(source, name, token, pace);
        };
        steps.progressed = [&](const TransferProgress& progress) {
            if (!c.duringCopy && progress.filesDone == 2)
                stop.request_stop();
        };
        const TransferReport report = transfer(entries, to, steps, stop.get_token());
        EXPECT_EQ(report.copied, c.copied) << c.what;
        EXPECT_EQ(report.left, c.left) << c.what;
        EXPECT_TRUE(report.failures.empty()) << c.what;
        EXPECT_EQ(std::distance(fs::directory_iterator(to), fs::directory_iterator()), c.copied)
            << c.what << ": no partial copy";
    }
}

TEST(TransferTest, AFolderThatGoesAwayStopsTheTransferAndTakesNoMoreCopies) {
    TempFolder temp;
    const std::vector<std::string> entries = {
        temp.write("1.mp3", "one"), temp.write("2.mp3", "two"), temp.write("3.mp3", "three")};
    const std::string to = temp.makeFolder("stick");
    TransferSteps steps;
    // Its path names another folder after the first copy, as the mount point of a stick
    // pulled out does.
    steps.copy = [&](const std::string& source, const TargetFolder& folder, std::string_view name,
                     std::stop_token stop, const CopyPace& pace) {
        const CopyResult result = folder.copy(source, name, stop, pace);
        if (source == entries[0]) {
            fs::rename(to, temp / "pulled out");
            temp.makeFolder("stick");
        }
        return result;
    };
    const TransferReport report = transfer(entries, to, steps);
    ASSERT_TRUE(report.folderLost);
    EXPECT_EQ(report.folderLost->cause, CopyCause::FolderGone);
    // The copy that got its name went into the folder held: the report tells what is there.
    EXPECT_EQ(report.copied, 1);
    EXPECT_EQ(report.lostAfter, "1.mp3");
    EXPECT_EQ(report.left, 2);
    EXPECT_TRUE(fs::is_empty(to));
    EXPECT_EQ(readBytes(temp / "pulled out/1.mp3"), "one");

    CopyFailure failure;
    EXPECT_FALSE(TargetFolder::open(temp / "nowhere", &failure));
    EXPECT_EQ(failure.cause, CopyCause::FolderMissing);
}

TEST(TransferTest, ProgressFollowsTheBytesALargeFileMovingItAsMuchAsItWeighs) {
    TempFolder temp;
    std::vector<std::string> entries;
    for (int i = 0; i < 40; ++i)
        entries.push_back(
            temp.write("small/" + std::to_string(i) + ".mp3", std::string(1000, 's')));
    const std::size_t large = 40 << 20;
    entries.insert(entries.begin() + 10, temp.write("large.wav", std::string(large, 'l')));
    std::vector<TransferProgress> told;
    TransferSteps steps;
    steps.progressed = [&](const TransferProgress& progress) { told.push_back(progress); };
    const TransferReport report = transfer(entries, temp.makeFolder("to"), steps);
    ASSERT_EQ(report.copied, 41);

    const std::uint64_t all = large + 40 * 1000;
    ASSERT_FALSE(told.empty());
    int withinTheLargeFile = 0;
    for (std::size_t i = 0; i < told.size(); ++i) {
        EXPECT_EQ(told[i].bytes, all);
        EXPECT_EQ(told[i].files, 41);
        if (i > 0) {
            EXPECT_GE(told[i].bytesDone, told[i - 1].bytesDone) << i;
            EXPECT_GE(told[i].filesDone, told[i - 1].filesDone) << i;
        }
        // Bytes tell how far the transfer is: the files done account for all but the one
        // under way.
        EXPECT_GE(told[i].bytesDone, told[i].filesDone >= 11
                                         ? large + (told[i].filesDone - 1) * 1000
                                         : told[i].filesDone * 1000u)
            << i;
        withinTheLargeFile += told[i].filesDone == 10 && told[i].bytesDone > 10 * 1000;
    }
    if (progressWithinFiles()) {
        EXPECT_GE(withinTheLargeFile, 3) << "the large file moves the progress as it goes";
    }
    EXPECT_EQ(told.back().bytesDone, all);
}

// A long list's files are looked up several batches at a time: each planned file still has
// its own entry's facts, in list order.
TEST(TransferTest, APlanOfALongListHasEachFilesOwnFacts) {
    TempFolder temp;
    StringList list;
    struct Expected {
        std::uint64_t size;
        std::optional<CopyCause> problem;
    };
    std::vector<Expected> expected;
    for (int i = 0; i < 5000; ++i) {
        const std::string name = "f" + std::to_string(i);
        if (i % 10 == 3) {
            list.append(temp / (name + ".mp3"));
            expected.push_back({0, CopyCause::SourceMissing});
        } else if (i % 13 == 5) {
            list.append(temp.makeFolder(name));
            expected.push_back({0, CopyCause::NotAFile});
        } else {
            const std::size_t size = static_cast<std::size_t>(i % 97);
            list.append(temp.write("d" + std::to_string(i % 7) + "/" + name + ".mp3",
                                   std::string(size, 'x')));
            expected.push_back({size, std::nullopt});
        }
    }
    const std::optional<TargetFolder> target = TargetFolder::open(temp.makeFolder("to"));
    ASSERT_TRUE(target);
    const TransferPlan plan = planTransfer(list, *target);
    ASSERT_EQ(plan.files.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const PlannedFile& file = plan.files[i];
        ASSERT_EQ(file.entry, list[static_cast<int>(i)]) << i;
        ASSERT_EQ(file.sourceProblem.has_value(), expected[i].problem.has_value()) << i;
        if (file.sourceProblem)
            EXPECT_EQ(file.sourceProblem->cause, *expected[i].problem) << i;
        else
            EXPECT_EQ(file.facts.size, expected[i].size) << i;
    }
}

TEST(TransferTest, AnEntryWithoutAFullPathIsTakenFromTheCurrentFolder) {
    TempFolder temp;
    temp.write("here/bare.mp3", "bare");
    temp.write("here/sub/relative.mp3", "relative");
    const std::string to = temp.makeFolder("to");
    const CurrentFolderScope inside(temp / "here");
    const std::string relative =
        std::string("sub") + systemPathSyntax().separator() + "relative.mp3";
    const TransferReport report = transfer({"bare.mp3", relative}, to);
    EXPECT_EQ(report.copied, 2);
    EXPECT_EQ(readBytes(to + "/bare.mp3"), "bare");
    EXPECT_EQ(readBytes(to + "/relative.mp3"), "relative");
}

#ifndef _WIN32
// Names that Windows refuses, as Linux holds them.
TEST(TransferTest, ReplacedNamesMeetTheRulesAgainAndTheFirstTakesANameTheyShare) {
    TempFolder temp;
    const std::string longName = std::string(300, 'x');
    StringList list;
    for (const char* name : {"a?.mp3", "a*.mp3", "b:.mp3"})
        list.append(temp.write(std::string("src/") + name, name));
    list.append(temp.write("long/1/" + longName.substr(0, 250) + ".mp3", "1"));
    const std::optional<TargetFolder> target = TargetFolder::open(temp.makeFolder("to"));
    ASSERT_TRUE(target);
    TransferPlan plan = planTransfer(list, *target);
    // As a FAT stick takes names.
    plan.fileSystem.windowsNames = plan.fileSystem.ignoresCase = true;
    const TransferPlan replaced = replan(plan, *target, naming(NameChoice::Replace));
    ASSERT_EQ(replaced.files.size(), 4u);
    EXPECT_EQ(replaced.files[0].name, "a_.mp3");
    EXPECT_EQ(replaced.files[0].fate, PlannedFile::Fate::Copy);
    EXPECT_EQ(replaced.files[1].fate, PlannedFile::Fate::LeftOut);
    EXPECT_EQ(replaced.files[1].reason.cause, CopyCause::NameEarlierInList);
    EXPECT_EQ(replaced.files[2].name, "b_.mp3");
    EXPECT_FALSE(replaced.files[3].nameProblem);

    // A number in front makes the long name too long: it is cut again, its extension kept.
    const TransferPlan numbered = replan(plan, *target, naming(NameChoice::Replace, true));
    EXPECT_EQ(numbered.files[1].name, "002 a_.mp3");
    EXPECT_EQ(numbered.files[3].name, "004 " + longName.substr(0, 247) + ".mp3");
    EXPECT_EQ(numbered.files[3].fate, PlannedFile::Fate::Copy);
    EXPECT_FALSE(numbered.files[3].nameProblem);

    // Until the user chose, each file of a problem awaits the choice, named for its first
    // problem, and nothing may go.
    const TransferPlan asked = replan(plan, *target, naming(NameChoice::Ask, true));
    EXPECT_FALSE(asked.mayGo());
    ASSERT_EQ(asked.problems().size(), 4u);
    for (const PlannedFile& file : asked.files)
        EXPECT_EQ(file.fate, PlannedFile::Fate::AwaitsChoice) << file.name;
    EXPECT_EQ(asked.files[3].nameProblem, NameProblem::TooLong);
    EXPECT_EQ(asked.files[0].nameProblem, NameProblem::Characters);
}
// The list into a folder whose path came to lead elsewhere, or whose name there is a link or
// no regular file: it goes into the folder held or nowhere, and nothing outside is written.
TEST(TransferTest, TheListGoesIntoTheFolderHeldAndNeverThroughALink) {
    TempFolder temp;
    StringList list;
    list.append(temp.write("src/song.mp3", "song"));
    const std::string victim = temp.write("victim.txt", "keep");
    const std::string to = temp.makeFolder("to");
    const std::optional<TargetFolder> target = TargetFolder::open(to);
    ASSERT_TRUE(target);
    const TransferPlan plan = planTransfer(list, *target);
    TransferRequest options;
    options.listName = "car.m3u";

    struct Case {
        std::string what;
        std::function<void()> put; // what has the list's name in the folder
    };
    const Case refused[] = {
        {"a link out of the folder", [&] { fs::create_symlink("../victim.txt", to + "/car.m3u"); }},
        {"a dangling link", [&] { fs::create_symlink("../nowhere.m3u", to + "/car.m3u"); }},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo((to + "/car.m3u").c_str(), 0600), 0); }},
        {"a folder", [&] { fs::create_directory(to + "/car.m3u"); }},
    };
    for (const Case& c : refused) {
        c.put();
        const TransferReport report = runTransfer(plan, *target, options);
        ASSERT_TRUE(report.list) << c.what;
        EXPECT_NE(report.list->error.find("はリンクか通常のファイルではないので"),
                  std::string::npos)
            << c.what << ": " << report.list->error;
        EXPECT_EQ(readBytes(victim), "keep") << c.what;
        EXPECT_FALSE(pathExists(temp / "nowhere.m3u")) << c.what;
        fs::remove(to + "/car.m3u");
        fs::remove(to + "/song.mp3");
    }

    // A list there with another name elsewhere is replaced; the other name keeps its bytes.
    fs::create_hard_link(victim, to + "/car.m3u");
    TransferReport report = runTransfer(plan, *target, options);
    ASSERT_TRUE(report.list);
    EXPECT_EQ(report.list->error, "");
    EXPECT_EQ(readBytes(to + "/car.m3u"), "song.mp3\r\n");
    EXPECT_EQ(readBytes(victim), "keep");

    // The folder's path leads to another folder now: the list goes into the one held.
    fs::rename(to, temp / "held");
    fs::create_directory_symlink(temp / "other", to);
    fs::create_directory(temp / "other");
    writeListOnTarget(plan, report, *target, "moved.m3u", ListEncoding::Utf8);
    EXPECT_EQ(readBytes(temp / "held/moved.m3u"), "song.mp3\r\n");
    EXPECT_TRUE(fs::is_empty(temp / "other"));
    // And a transfer finds it gone before writing one.
    report = runTransfer(plan, *target, options);
    EXPECT_TRUE(report.folderLost);
    EXPECT_FALSE(report.list);
    EXPECT_TRUE(fs::is_empty(temp / "other"));
}

// A title goes onto the target with its file, and with it stays off when the file does.
TEST(TransferTest, TheListOnTheTargetKeepsEachTitleAboveItsCopy) {
    TempFolder temp;
    StringList list;
    list.addHead("#EXTM3U");
    for (const std::string& entry : {temp.write("src/a.mp3", "a"), temp / "src/gone.mp3",
                                     std::string("# by hand"), temp.write("src/b.mp3", "b")})
        list.append(entry);
    list.setLead(0, "#EXTINF:1,A\r\n");
    list.setLead(1, "#EXTINF:2,Gone\r\n");
    list.setLead(3, "#EXTINF:3,B\r\n#EXTVLCOPT:start-time=5\r\n");
    const std::optional<TargetFolder> target = TargetFolder::open(temp.makeFolder("to"));
    ASSERT_TRUE(target);
    TransferRequest request = naming(NameChoice::Skip, true);
    request.listName = "car.m3u";
    const TransferReport report =
        runTransfer(planTransfer(list, *target, request), *target, request);
    EXPECT_EQ(report.copied, 2);
    EXPECT_EQ(readBytes(temp / "to/car.m3u"),
              "#EXTM3U\r\n#EXTINF:1,A\r\n001 a.mp3\r\n#EXTINF:3,B\r\n#EXTVLCOPT:start-time=5\r\n"
              "003 b.mp3\r\n");
}

// A copy that reads back otherwise is known to be wrong, and ours: it goes, so that a later
// run does not take it for the file by its size and time.
TEST(TransferTest, AVerifiedCopyThatDiffersIsRemoved) {
    TempFolder temp;
    const std::string to = temp.makeFolder("to");
    const std::vector<std::string> entries = {temp.write("src/bad.mp3", "song"),
                                              temp.write("src/good.mp3", "good")};
    TransferSteps steps;
    // The device keeps another byte than it took.
    steps.copy = [&](const std::string& source, const TargetFolder& folder, std::string_view name,
                     std::stop_token stop, const CopyPace& pace) {
        const CopyResult result = folder.copy(source, name, stop, pace);
        if (name == "bad.mp3") {
            const auto time = fs::last_write_time(to + "/bad.mp3");
            std::ofstream(to + "/bad.mp3", std::ios::binary | std::ios::in) << 'S';
            fs::last_write_time(to + "/bad.mp3", time);
        }
        return result;
    };
    StringList list;
    for (const std::string& entry : entries)
        list.append(entry);
    const std::optional<TargetFolder> target = TargetFolder::open(to);
    ASSERT_TRUE(target);
    TransferRequest options;
    options.verify = true;
    const TransferReport report = runTransfer(planTransfer(list, *target), *target, options, steps);
    EXPECT_EQ(report.copied, 1);
    EXPECT_EQ(report.bytesCopied, 4u);
    ASSERT_EQ(report.failures.size(), 1u);
    EXPECT_EQ(report.failures[0].entry, entries[0]);
    EXPECT_EQ(report.failures[0].failure.cause, CopyCause::CopyDiffers);
    EXPECT_EQ(namesIn(to), std::vector<std::string>{"good.mp3"});
    ASSERT_TRUE(report.readBack);
    EXPECT_EQ(report.readBack->same, 1);
    EXPECT_EQ(report.readBack->notSame, 1);
}
#endif

} // namespace
