// kandrel-cli copying a list onto a FAT stick (an image mounted through fusefat), as people
// do for a car stereo: the plan before the first byte, the names the stick takes, the list
// on the stick, and what "already there" means.
#include "platform/TargetFolder.h"
#include "support/FileSystemFaults.h"
#include "support/FolderWatch.h"
#include "support/Process.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

class CopyToStickTest : public testing::Test {
protected:
    void SetUp() override {
        if (!stick.mountFat(image))
            GTEST_SKIP() << stick.whyNot();
    }

    // kandrel-cli with `arguments`, in Japanese.
    ProcessEnd cli(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), KANDREL_CLI);
        ProcessOptions options;
        options.environment = {"LC_ALL=C", "LANG", "LANGUAGE"};
        return runProcess(arguments, options);
    }
    ProcessEnd copy(const std::vector<std::string>& files, std::vector<std::string> options = {}) {
        options.push_back("--copy-to=" + stick.folder());
        options.push_back(list(files));
        return cli(options);
    }
    // A list file of `files`, in a folder of its own.
    std::string list(const std::vector<std::string>& files) {
        std::string lines = "#EXTM3U\r\n";
        for (const std::string& file : files)
            lines += file + "\r\n";
        return temp.write("lists/list.m3u", lines);
    }
    std::vector<std::string> onStick() { return namesIn(stick.folder()); }
    void emptyStick() {
        for (const std::string& name : onStick())
            fs::remove(stick.folder() + "/" + name);
    }

    TempFolder temp;
    const std::string image = temp / "stick.img";
    TestMount stick{temp.makeFolder("stick")};
};

bool holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(CopyToStickTest, NamesTheStickCannotHoldStopTheCopyUntilTheUserChooses) {
    const std::vector<std::string> files = {
        temp.write("src/what? big.flac", patternedBytes(1 << 20)), temp.write("src/a:b.mp3", "ab"),
        temp.write("src/con.mp3", "con"), temp.write("src/end.", "end"),
        temp.write("src/fine.mp3", "fine")};

    // The list asked for beside the copy is written only once the plan lets the copy go.
    const std::string written = temp / "written.m3u";
    const ProcessEnd asked = copy(files, {"-o", written});
    EXPECT_EQ(asked.exitStatus, 1);
    for (const char* problem :
         {"what? big.flac: 転送先で使えない文字を含んでいます",
          "a:b.mp3: 転送先で使えない文字を含んでいます",
          "con.mp3: 転送先では使えない予約された名前です", "end.: 名前が点か空白で終わっています",
          "4 個のファイルはそのままでは"})
        EXPECT_TRUE(holds(asked.error, problem)) << problem << "\n" << asked.error;
    EXPECT_TRUE(onStick().empty()) << "nothing written before the user chose";
    EXPECT_FALSE(fs::exists(written)) << "nor the list";

    const ProcessEnd replaced = copy(files, {"--fat-names=replace", "-o", written});
    EXPECT_EQ(replaced.exitStatus, 0) << replaced.error;
    EXPECT_TRUE(fs::exists(written));
    EXPECT_EQ(onStick(), (std::vector<std::string>{"a_b.mp3", "con_.mp3", "end_", "fine.mp3",
                                                   "what_ big.flac"}));
    EXPECT_TRUE(readBytes(stick.folder() + "/what_ big.flac") == patternedBytes(1 << 20));

    emptyStick();
    const ProcessEnd skipped = copy(files, {"--fat-names=skip"});
    EXPECT_EQ(skipped.exitStatus, 1);
    EXPECT_TRUE(holds(skipped.error, "a:b.mp3: コピー先では使えないファイル名です"))
        << skipped.error;
    EXPECT_TRUE(holds(skipped.error, "1 個をコピー、0 個は既にあり、4 個は失敗しました"))
        << skipped.error;
    EXPECT_EQ(onStick(), std::vector<std::string>{"fine.mp3"});
}

TEST_F(CopyToStickTest, NamesThatDifferOnlyInCaseCollideAndNumbersPartThem) {
    const std::vector<std::string> files = {temp.write("a/Track01.mp3", "a"),
                                            temp.write("b/track01.MP3", "b"),
                                            temp.write("c/Other.mp3", "c")};
    const ProcessEnd asked = copy(files);
    EXPECT_EQ(asked.exitStatus, 1);
    EXPECT_TRUE(holds(asked.error, "b/track01.MP3: 同じ名前のファイルがリストの前の方にあります"))
        << asked.error;
    EXPECT_TRUE(onStick().empty());

    const ProcessEnd numbered = copy(files, {"--number"});
    EXPECT_EQ(numbered.exitStatus, 0) << numbered.error;
    EXPECT_EQ(onStick(),
              (std::vector<std::string>{"001 Track01.mp3", "002 track01.MP3", "003 Other.mp3"}));
    EXPECT_EQ(readBytes(stick.folder() + "/002 track01.MP3"), "b");
}

TEST_F(CopyToStickTest, AlreadyThereMeansTheSameFileAndAnotherFileIsNeverReplaced) {
    const std::string song = temp.write("src/song.mp3", "the song");
    ASSERT_EQ(copy({song}).exitStatus, 0);
    // Times on FAT have 2 s steps: the copy is the same file all the same.
    const ProcessEnd again = copy({song});
    EXPECT_EQ(again.exitStatus, 0) << again.error;
    EXPECT_TRUE(holds(again.error, "0 個をコピー、1 個は既にあり、0 個は失敗しました"))
        << again.error;

    temp.write("src/song.mp3", "another song of the same name");
    const ProcessEnd other = copy({song});
    EXPECT_EQ(other.exitStatus, 1);
    EXPECT_TRUE(holds(other.error, "song.mp3: 同じ名前の別のファイルが転送先にあります"))
        << other.error;
    EXPECT_EQ(readBytes(stick.folder() + "/song.mp3"), "the song");
}

TEST_F(CopyToStickTest, VerifyingReadsBackTheFilesAlreadyThereAndTellsOneThatDiffers) {
    const std::string song = temp.write("src/song.mp3", patternedBytes(50'000));
    const std::string other = temp.write("src/other.mp3", "other");
    ASSERT_EQ(copy({song, other}).exitStatus, 0);
    // The copy changed on the stick since, its size and time kept.
    const std::string copied = stick.folder() + "/song.mp3";
    const auto time = fs::last_write_time(copied);
    std::string changed = readBytes(copied);
    changed[25'000] ^= 1;
    {
        std::fstream stream(copied, std::ios::binary | std::ios::in | std::ios::out);
        stream.seekp(25'000);
        stream.put(changed[25'000]);
    }
    fs::last_write_time(copied, time);

    const ProcessEnd unverified = copy({song, other}, {"--list-name=car.m3u"});
    EXPECT_EQ(unverified.exitStatus, 0) << unverified.error;
    const ProcessEnd verified = copy({song, other}, {"--verify", "--list-name=car.m3u"});
    EXPECT_EQ(verified.exitStatus, 1);
    EXPECT_TRUE(holds(verified.error, song + ": 同じ名前の別のファイルが転送先にあります"))
        << verified.error;
    EXPECT_TRUE(holds(verified.error, "0 個をコピー、1 個は既にあり、1 個は失敗しました"))
        << verified.error;
    EXPECT_TRUE(readBytes(copied) == changed) << "another's file stays as it is";
    EXPECT_EQ(readBytes(stick.folder() + "/car.m3u"), "#EXTM3U\r\nother.mp3\r\n");
}

TEST_F(CopyToStickTest, AListLargerThanTheFreeSpaceCopiesNothing) {
    TestMount small{temp.makeFolder("small")};
    ASSERT_TRUE(small.mountFat(temp / "small.img", 2)) << small.whyNot();
    const std::vector<std::string> files = {temp.write("src/1.wav", patternedBytes(700'000)),
                                            temp.write("src/2.wav", patternedBytes(700'000)),
                                            temp.write("src/3.wav", patternedBytes(700'000))};
    const std::string written = temp / "written.m3u";
    const auto copyInto = [&](const std::vector<std::string>& listed) {
        return cli({"--copy-to=" + small.folder(), list(listed), "-o", written});
    };
    const ProcessEnd tooMuch = copyInto(files);
    EXPECT_EQ(tooMuch.exitStatus, 1);
    EXPECT_TRUE(holds(tooMuch.error, "空きが足りません: 2.1 MB が要りますが、空きは"))
        << tooMuch.error;
    EXPECT_TRUE(namesIn(small.folder()).empty());
    EXPECT_FALSE(fs::exists(written));

    // Files that are there already take no room: only what is really copied counts.
    ASSERT_EQ(copyInto({files[0], files[1]}).exitStatus, 0);
    const std::string little = temp.write("src/little.mp3", "little");
    const ProcessEnd rest = copyInto({files[0], files[1], little});
    EXPECT_EQ(rest.exitStatus, 0) << rest.error;
    EXPECT_TRUE(holds(rest.error, "1 個をコピー、2 個は既にあり")) << rest.error;
}

TEST_F(CopyToStickTest, FilesTooLargeForFatAreAProblemBeforeAnythingIsRead) {
    // 4 GiB, a hole that costs nothing to make: FAT holds 4 GiB - 1 byte at most.
    const std::string large = temp / "src/movie.mkv";
    temp.write("src/movie.mkv");
    ASSERT_EQ(::truncate(large.c_str(), off_t{4} << 30), 0);
    const std::string song = temp.write("src/song.mp3", "song");
    const ProcessEnd asked = copy({large, song});
    EXPECT_EQ(asked.exitStatus, 1);
    EXPECT_TRUE(holds(asked.error, "movie.mkv: コピー先に置ける大きさを超えています"))
        << asked.error;
    EXPECT_TRUE(onStick().empty());

    const ProcessEnd skipped = copy({large, song}, {"--fat-names=skip"});
    EXPECT_EQ(skipped.exitStatus, 1);
    EXPECT_EQ(onStick(), std::vector<std::string>{"song.mp3"});
}

TEST_F(CopyToStickTest, ANewFolderHoldsTheCopiesInListOrder) {
    // Many car stereos play a folder in the order of its entries, not by name.
    std::vector<std::string> files;
    std::vector<std::string> expected;
    for (const char* name : {"zeta.mp3", "alpha.mp3", "Mid dle.mp3", "beta.mp3", "b.mp3"}) {
        files.push_back(temp.write(std::string("src/") + name, patternedBytes(20'000)));
        expected.push_back(std::string("::/") + name);
    }
    ASSERT_EQ(copy(files).exitStatus, 0);
    stick.pullOut();
    ProcessOptions options;
    // mkfs.fat marks an image as a fixed disk, which mtools would take for no FAT at all.
    options.environment = {"MTOOLS_SKIP_CHECK=1"};
    const ProcessEnd listing = runProcess({"mdir", "-b", "-i", image, "::"}, options);
    if (listing.exitStatus == 127)
        GTEST_SKIP() << "mdir is missing (Debian package mtools)";
    std::vector<std::string> order;
    std::istringstream lines(listing.output);
    for (std::string line; std::getline(lines, line);)
        order.push_back(line);
    EXPECT_EQ(order, expected) << listing.error;
}

TEST_F(CopyToStickTest, TheListOnTheStickNamesTheCopiesAsTheyAreThere) {
    // fusefat holds ASCII names alone: the stick's names are made of it.
    const std::vector<std::string> files = {
        temp.write("src/a:b.mp3", "ab"), temp.write("src/#start.wav", "start"),
        temp.write("src/曲.mp3", "song"), temp.write("src/plain.mp3", "plain")};
    const ProcessEnd copied =
        copy(files, {"--fat-names=replace", "--list-name=car.m3u", "--encoding=shift_jis"});
    EXPECT_EQ(copied.exitStatus, 0) << copied.error;
    // Under the list's own "#EXTM3U".
    EXPECT_EQ(readBytes(stick.folder() + "/car.m3u"),
              "#EXTM3U\r\na_b.mp3\r\n./#start.wav\r\n_.mp3\r\nplain.mp3\r\n");

    // Read back from the stick, it names the copies there.
    const ProcessEnd read = cli({stick.folder() + "/car.m3u"});
    EXPECT_EQ(read.output, "#EXTM3U\n" + stick.folder() + "/a_b.mp3\n" + stick.folder() +
                               "/#start.wav\n" + stick.folder() + "/_.mp3\n" + stick.folder() +
                               "/plain.mp3\n")
        << read.error;

    // A song added to the list later: the next run replaces the list that the stick holds.
    const std::string added = temp.write("src/added.mp3", "added");
    const ProcessEnd again = copy({files[3], added}, {"--list-name=car.m3u"});
    EXPECT_EQ(again.exitStatus, 0) << again.error;
    EXPECT_EQ(readBytes(stick.folder() + "/car.m3u"), "#EXTM3U\r\nplain.mp3\r\nadded.mp3\r\n");

    // Never over a file of the list, whose name FAT takes whatever its case.
    const std::string song = temp.write("src/Song.m3u", "a song's list");
    const ProcessEnd over = copy({files[3], song}, {"--list-name=SONG.M3U"});
    EXPECT_EQ(over.exitStatus, 1);
    EXPECT_TRUE(holds(over.error, "リストは書いていません: SONG.M3U はリストのファイルの名前です"))
        << over.error;
    EXPECT_EQ(readBytes(stick.folder() + "/Song.m3u"), "a song's list");
}

TEST_F(CopyToStickTest, AFat32StickThatTellsNoSizeIsCopiedTo) {
    // fusefat tells no blocks of a FAT32 file system, so none free either.
    const std::string image32 = temp.write("fat32.img", "");
    fs::resize_file(image32, 40 << 20);
    ASSERT_EQ(runProcess({"mkfs.fat", "-F", "32", image32}).exitStatus, 0);
    TestMount fat32{temp.makeFolder("fat32")};
    ASSERT_TRUE(fat32.mountFatImage(image32)) << fat32.whyNot();
    const ProcessEnd copied =
        cli({"--copy-to=" + fat32.folder(), list({temp.write("src/song.mp3", "song")})});
    EXPECT_EQ(copied.exitStatus, 0) << copied.error;
    EXPECT_EQ(namesIn(fat32.folder()), std::vector<std::string>{"song.mp3"});

    // Filled up, it refuses a write in its own way: the user learns that it may be full.
    const std::string large = temp.write("src/large.wav", patternedBytes(48 << 20));
    const ProcessEnd full = cli({"--copy-to=" + fat32.folder(), list({large})});
    EXPECT_EQ(full.exitStatus, 1);
    EXPECT_TRUE(holds(full.error, "large.wav: ")) << full.error;
    EXPECT_TRUE(holds(full.error, " (転送先がいっぱいなのかもしれません)\n")) << full.error;
    EXPECT_EQ(namesIn(fat32.folder()), std::vector<std::string>{"song.mp3"});
}

// "Written out" is said only where a file system's flush reaches its device: fusefat takes
// it without writing its image; exfat-fuse and ntfs-3g write out their device when the
// folder is synced (watched with strace: each fsyncs its device then).
TEST_F(CopyToStickTest, WrittenOutIsSaidOnlyWhereTheFlushReachesTheDevice) {
    const std::string bytes = patternedBytes(300 << 10);
    const std::string song = temp.write("src/song.mp3", bytes);
    const ProcessEnd fat = copy({song});
    EXPECT_EQ(fat.exitStatus, 0) << fat.error;
    EXPECT_TRUE(holds(fat.error,
                      "kandrel-cli: ファイルシステム fuse.fusefat はデバイスへの"
                      "書き込みを確かめられません。取り外す前にアンマウントしてください"))
        << fat.error;

    struct Disk {
        std::string what;
        bool (TestMount::*mount)(const std::string& image);
    };
    for (const Disk& disk :
         {Disk{"exfat", &TestMount::mountExfatFuse}, Disk{"ntfs", &TestMount::mountNtfs3g}}) {
        TestMount mounted{temp.makeFolder(disk.what)};
        const std::string image = temp / (disk.what + ".img");
        if (!(mounted.*disk.mount)(image)) {
            std::cerr << "No " << disk.what << " disk: " << mounted.whyNot() << '\n';
            continue;
        }
        const ProcessEnd copied = cli({"--copy-to=" + mounted.folder(), list({song})});
        EXPECT_EQ(copied.exitStatus, 0) << disk.what << ": " << copied.error;
        EXPECT_FALSE(holds(copied.error, "確かめられません")) << disk.what << ": " << copied.error;
        EXPECT_TRUE(readBytes(mounted.folder() + "/song.mp3") == bytes) << disk.what;
    }
}

// Each piece of a copy is pushed to the device as it is written on sticks, cards and the
// FAT family, not on an NTFS disk; a flush reaches the device except through fusefat.
TEST_F(CopyToStickTest, EachFileSystemIsWrittenOutAsItCanBe) {
    struct Case {
        std::string what;
        bool (TestMount::*mount)(const std::string& image);
        bool pushed, flushReachesDevice;
    };
    const Case cases[] = {
        {"exfat", &TestMount::mountExfatFuse, false, true}, // a fuseblk disk: its device tells
        {"ntfs", &TestMount::mountNtfs3g, false, true},
    };
    const auto expect = [](const std::string& folder, const Case& c) {
        const std::optional<TargetFolder> target = TargetFolder::open(folder);
        ASSERT_TRUE(target) << c.what;
        const TargetFileSystem system = target->fileSystem();
        EXPECT_EQ(system.removable, c.pushed) << c.what;
        EXPECT_EQ(system.flushReachesDevice, c.flushReachesDevice) << c.what;
    };
    expect(stick.folder(), {"fat", nullptr, true, false});
    expect(temp.makeFolder("disk"), {"the temporary folder", nullptr, false, true});
    for (const Case& c : cases) {
        TestMount mounted{temp.makeFolder(c.what)};
        if ((mounted.*c.mount)(temp / (c.what + ".img")))
            expect(mounted.folder(), c);
        else
            std::cerr << "No " << c.what << " disk: " << mounted.whyNot() << '\n';
    }
}

bool isTemporaryCopy(const std::string& name) {
    return name.starts_with(".kandrel-");
}

// A run killed outright leaves its temporary copy, which the next run removes, and nothing
// else that looks like one: not a user's file, not the copy of a run under way that a PID
// namespace (a sandbox, a container) hides from the next run.
TEST_F(CopyToStickTest, OnlyTheTemporaryCopiesOfEndedRunsAreRemoved) {
    const std::string large = temp.write("src/large.wav", patternedBytes(10 << 20));
    const std::string onStickList = list({large});
    const auto temporaryCopies = [&] {
        const std::vector<std::string> names = onStick();
        return std::count_if(names.begin(), names.end(), isTemporaryCopy);
    };
    // A run that has started copying onto the stick.
    const auto underWay = [&] {
        const FolderWatch watch(stick.folder());
        const auto before = temporaryCopies();
        Process run = Process::start({KANDREL_CLI, "--copy-to=" + stick.folder(), onStickList});
        EXPECT_TRUE(watch.awaitChange([&] { return temporaryCopies() > before; }));
        return run;
    };
    // Held still while the others run, as by a slow stick.
    Process host = underWay();
    ::kill(host.pid(), SIGSTOP);
    {
        Process killed = underWay();
        ::kill(killed.pid(), SIGKILL);
        EXPECT_EQ(killed.wait().signal, SIGKILL);
    }
    ASSERT_EQ(temporaryCopies(), 2);
    temp.write("stick/.kandrel-99999-1", "a file of the user's");

    ProcessOptions japanese;
    japanese.environment = {"LC_ALL=C", "LANG", "LANGUAGE"};
    const ProcessEnd sandboxed =
        runProcess({"unshare", "--pid", "--fork", KANDREL_CLI, "--copy-to=" + stick.folder(),
                    list({temp.write("src/song.mp3", "song")})},
                   japanese);
    ::kill(host.pid(), SIGCONT);
    EXPECT_EQ(sandboxed.exitStatus, 0) << sandboxed.error;
    EXPECT_TRUE(holds(sandboxed.error, "止められたコピーが残した一時ファイルを 1 個消しました"))
        << sandboxed.error;
    const ProcessEnd hosted = host.wait();
    EXPECT_EQ(hosted.exitStatus, 0) << hosted.error;
    EXPECT_EQ(onStick(), (std::vector<std::string>{".kandrel-99999-1", "large.wav", "song.mp3"}));
    EXPECT_TRUE(readBytes(stick.folder() + "/large.wav") == readBytes(large));
}

} // namespace
