#include "cli/CommandLine.h"

#include "support/TempFolder.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome run(const std::vector<std::string>& arguments) {
    std::ostringstream out, err;
    const int status = runCommandLine(arguments, out, err);
    return {status, out.str(), err.str()};
}

class CommandLineRunTest : public testing::Test {
protected:
    void SetUp() override {
        temp.write("tree/b.wav");
        temp.write("tree/A.MP3");
        temp.write("tree/sub/c.txt");
        temp.write("tree/sub/\xFF.mid");
    }
    TempFolder temp;
};

TEST_F(CommandLineRunTest, PrintsTheEntriesOneALine) {
    const std::string tree = temp / "tree";
    const Outcome result = run({"--filter=sound", tree});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, tree + "/A.MP3\n" + tree + "/b.wav\n" + tree + "/sub/\xFF.mid\n");
    EXPECT_EQ(result.err, "");
}

TEST_F(CommandLineRunTest, WritesTheListFileAsTheSaveCommandDoes) {
    const std::string tree = temp / "tree";
    const std::string out = temp.write("out.m3u", "old");
    EXPECT_EQ(run({"--sort", "--filter=all", "-o", out, tree + "/sub", tree + "/b.wav"}).status, 0);
    EXPECT_EQ(readBytes(out),
              tree + "/b.wav\r\n" + tree + "/sub/c.txt\r\n" + tree + "/sub/\xFF.mid\r\n");

    EXPECT_EQ(run({"--utf16", "--output=" + out, tree + "/b.wav"}).status, 0);
    std::string expected = "\xFF\xFE";
    for (const char c : tree + "/b.wav\r\n")
        expected += std::string{c, '\0'};
    EXPECT_EQ(readBytes(out), expected);
}

TEST_F(CommandLineRunTest, ReadsAListBackAndWritesItAgain) {
    const std::string list = temp.write("in.m3u", "#EXTM3U\r\nrel/a.mp3\n\xFF\r\n");
    const std::string copy = temp / "copy.m3u";
    EXPECT_EQ(run({list, "-o", copy}).status, 0);
    EXPECT_EQ(readBytes(copy), "#EXTM3U\r\n" + temp / "rel/a.mp3\r\n" + temp / "\xFF\r\n");
}

TEST_F(CommandLineRunTest, FailuresWriteNothing) {
    const std::string tree = temp / "tree";
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string errorStart;
    };
    const Case cases[] = {
        {{}, 2, "kandrel-cli: no PATH given\nUsage:"},
        {{"--filter=text", tree}, 2, "kandrel-cli: unknown filter: text\nUsage:"},
        {{"--bogus", tree}, 2, "kandrel-cli: unknown option: --bogus"},
        {{tree, "-o"}, 2, "kandrel-cli: -o needs a file"},
        {{tree + "/missing"}, 1, "kandrel-cli: " + tree + "/missing: no such file or folder"},
        {{tree, temp.makeLink("gone.lst", temp / "gone")},
         1,
         "kandrel-cli: ファイル " + temp / "gone.lst" + " は開けません"},
        {{tree, "-o", temp / "no/such/folder.m3u"},
         1,
         "kandrel-cli: ファイル " + temp / "no/such/folder.m3u" + " を作成できません"},
        {{"--copy-to=", tree}, 2, "kandrel-cli: the folder name to copy to is empty\nUsage:"},
        // The folder is checked before the list file that cannot be read.
        {{"--copy-to=" + temp / "nowhere", temp / "gone.lst", "-o", temp / "out.m3u"},
         1,
         "kandrel-cli: " + temp / "nowhere" + ": no such folder\n"},
        {{"--copy-to=" + tree + "/b.wav", tree, "-o", temp / "out.m3u"},
         1,
         "kandrel-cli: " + tree + "/b.wav: not a folder\n"},
    };
    for (const Case& c : cases) {
        const Outcome result = run(c.arguments);
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_TRUE(result.err.starts_with(c.errorStart)) << result.err;
        EXPECT_EQ(result.out, "");
    }
    EXPECT_FALSE(std::filesystem::exists(temp / "out.m3u"));
}

TEST_F(CommandLineRunTest, NamesOnlyStripsThePathsInBothForms) {
    const std::string tree = temp / "tree";
    const Outcome printed = run({"--names-only", "--filter=sound", tree});
    EXPECT_EQ(printed.status, 0);
    EXPECT_EQ(printed.out, "A.MP3\nb.wav\n\xFF.mid\n");

    const std::string out = temp / "names.m3u";
    EXPECT_EQ(run({"--names-only", "--filter=sound", tree, "-o", out}).status, 0);
    EXPECT_EQ(readBytes(out), "A.MP3\r\nb.wav\r\n\xFF.mid\r\n");
}

TEST_F(CommandLineRunTest, CopiesTheListedFilesAndFindsThemThereTheSecondTime) {
    const std::string tree = temp / "tree";
    temp.write("tree/b.wav", "wave");
    const std::string to = temp.makeFolder("to");
    const std::string list = temp / "names.m3u";
    // The names-only list is written first; the copies still come from the full paths.
    const Outcome first =
        run({"--names-only", "--filter=sound", "--copy-to=" + to, tree, "-o", list});
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.out, "");
    EXPECT_EQ(first.err, "kandrel-cli: 3 copied, 0 already there, 0 failed\n");
    EXPECT_EQ(readBytes(list), "A.MP3\r\nb.wav\r\n\xFF.mid\r\n");
    EXPECT_EQ(readBytes(to + "/b.wav"), "wave");
    EXPECT_TRUE(std::filesystem::exists(to + "/A.MP3"));
    EXPECT_TRUE(std::filesystem::exists(to + "/\xFF.mid"));

    // Without -o nothing is printed; on a terminal a progress line rewrites itself.
    temp.write("tree/b.wav", "changed");
    std::ostringstream out, err;
    EXPECT_EQ(runCommandLine({"--filter=sound", "--copy-to=" + to + "/", tree}, out, err, true), 0);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(),
              "\r  1/3\r  2/3\r  3/3\rkandrel-cli: 0 copied, 3 already there, 0 failed\n");
    EXPECT_EQ(readBytes(to + "/b.wav"), "wave");
}

TEST_F(CommandLineRunTest, EachFailureIsNamedWithItsCauseAndTheRunFails) {
    const std::string to = temp.makeFolder("to");
    const std::string list = temp.write(
        "list.m3u", "#EXTM3U\r\n#EXTINF:215,AC/DC - Live\r\n" + temp / "tree/b.wav\r\n" +
                        temp / "gone.mp3\r\n" + temp / "tree/sub\r\n" + temp / "tree/b.wav\r\n");
    for (const bool terminal : {false, true}) {
        std::filesystem::remove_all(to + "/b.wav");
        std::ostringstream out, err;
        EXPECT_EQ(runCommandLine({"--copy-to=" + to, list}, out, err, terminal), 1);
        // On a terminal each line takes the place of the progress line.
        const auto line = [&](const std::string& text) {
            return (terminal ? "\r" : "") + text + "\n";
        };
        const auto progress = [&](const std::string& text) { return terminal ? text : ""; };
        EXPECT_EQ(err.str(),
                  progress("\r  1/4") +
                      line("kandrel-cli: " + temp / "gone.mp3" + ": ファイルが見つかりません") +
                      progress("\r  2/4") +
                      line("kandrel-cli: " + temp / "tree/sub" + ": 通常のファイルではありません") +
                      progress("\r  3/4\r  4/4") +
                      line("kandrel-cli: 1 copied, 1 already there, 2 failed"));
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(to),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(CommandLineRunTest, EntriesThatTheFormCannotHoldAreLeftOutAndNamed) {
    const std::string tree = temp / "tree";
    temp.write("tree/two\nlines.wav");
    const std::string out = temp / "out.m3u";
    struct Case {
        std::vector<std::string> options;
        std::string err, bytes;
    };
    const std::string leftOut = "kandrel-cli: " + tree + "/two\\nlines.wav: left out of " + out +
                                ": it holds a line break\n";
    const std::string wide = tree + "/A.MP3\r\n" + tree + "/b.wav\r\n";
    std::string utf16 = "\xFF\xFE";
    for (const char c : wide)
        utf16 += std::string{c, '\0'};
    const Case cases[] = {
        {{}, leftOut, wide + tree + "/sub/\xFF.mid\r\n"},
        {{"--utf16"},
         "kandrel-cli: " + tree + "/sub/\\xFF.mid: left out of " + out +
             ": it is not UTF-8, which UTF-16 cannot hold\n" + leftOut,
         utf16},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), {"--filter=sound", tree, "-o", out});
        const Outcome result = run(arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(readBytes(out), c.bytes);
    }
}

TEST_F(CommandLineRunTest, UnreadableFoldersAreNamedAndTheRestIsWritten) {
    ::chmod(temp.path().c_str(), 0755);
    ::chmod((temp / "tree/sub").c_str(), 0);
    const std::string tree = temp / "tree";
    EXPECT_TRUE(runAsUnprivilegedUser([&] {
        const Outcome result = run({"--filter=sound", tree});
        return result.status == 1 && result.out == tree + "/A.MP3\n" + tree + "/b.wav\n" &&
               result.err == "kandrel-cli: " + tree + "/sub: Permission denied\n";
    }));
}

// The real program: arguments, standard output and exit status as a shell sees them, and
// standard error when `errorFile` is given for it. `setUp` is shell commands run before it,
// ending in "&&".
Outcome runProgram(const std::string& arguments, const std::string& errorFile = "/dev/null",
                   const std::string& setUp = "") {
    const std::string command =
        setUp + std::string(KANDREL_CLI) + " " + arguments + " 2>'" + errorFile + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    std::array<char, 4096> buffer;
    while (const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe))
        out.append(buffer.data(), got);
    const int status = ::pclose(pipe);
    return {WEXITSTATUS(status), out, errorFile == "/dev/null" ? "" : readBytes(errorFile)};
}

TEST_F(CommandLineRunTest, TheProgramEndToEnd) {
    const Outcome version = runProgram("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "kandrel-cli "s + KANDREL_VERSION + "\nファイルリスト作成\n");
    EXPECT_EQ(runProgram("--help").status, 0);
    EXPECT_EQ(runProgram("").status, 2);
    EXPECT_EQ(runProgram("'" + temp / "nothing" + "'").status, 1);

    const Outcome listed = runProgram("--filter=sound '" + temp / "tree" + "'");
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.out, temp / "tree/A.MP3\n" + temp.path() + "/tree/b.wav\n" + temp.path() +
                              "/tree/sub/\xFF.mid\n");
}

TEST_F(CommandLineRunTest, RelativePathsNeedACurrentFolder) {
    const std::string gone = temp / "gone";
    const std::string errors = temp / "errors";
    const std::string removeCurrentFolder =
        "mkdir '" + gone + "' && cd '" + gone + "' && rmdir '" + gone + "' && ";
    const Outcome relative = runProgram("--filter=sound tree", errors, removeCurrentFolder);
    EXPECT_EQ(relative.status, 1);
    EXPECT_EQ(relative.out, "");
    EXPECT_EQ(relative.err,
              "kandrel-cli: cannot make tree absolute: the current folder cannot be found\n");

    const Outcome absolute =
        runProgram("--filter=sound '" + temp / "tree/sub" + "'", errors, removeCurrentFolder);
    EXPECT_EQ(absolute.status, 0);
    EXPECT_EQ(absolute.out, temp / "tree/sub/\xFF.mid\n");
}

TEST_F(CommandLineRunTest, TheProgramWritesThroughWhatIsNoFileAndSurvivesNoMemory) {
    const std::string tree = "'" + temp / "tree" + "'";
    const Outcome piped = runProgram("--filter=sound -o /dev/stdout " + tree);
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.out,
              temp / "tree/A.MP3\r\n" + temp / "tree/b.wav\r\n" + temp / "tree/sub/\xFF.mid\r\n");

    // A list larger than the memory that the program may have.
    const std::string huge = temp.write("huge.m3u");
    std::filesystem::resize_file(huge, 8ull << 30);
    const std::string errors = temp / "errors";
    const Outcome starved = runProgram("'" + huge + "'", errors, "ulimit -v 1000000 && ");
    EXPECT_EQ(starved.status, 1);
    EXPECT_EQ(starved.err, "kandrel-cli: out of memory\n");
}

TEST_F(CommandLineRunTest, TheProgramCopiesEndToEnd) {
    const std::string tree = "'" + temp / "tree" + "'";
    const std::string to = temp.makeFolder("to");
    const std::string errors = temp / "errors";
    temp.write("tree/sub/\xFF.mid", "midi");

    const Outcome copied = runProgram("--filter=sound --copy-to='" + to + "' " + tree, errors);
    EXPECT_EQ(copied.status, 0);
    EXPECT_EQ(copied.out, "");
    EXPECT_EQ(copied.err, "kandrel-cli: 3 copied, 0 already there, 0 failed\n");
    EXPECT_EQ(readBytes(to + "/\xFF.mid"), "midi");
    const Outcome again = runProgram("--filter=sound --copy-to='" + to + "' " + tree, errors);
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.err, "kandrel-cli: 0 copied, 3 already there, 0 failed\n");

    const Outcome missing = runProgram("--copy-to='" + temp / "nowhere" + "' " + tree, errors);
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "kandrel-cli: " + temp / "nowhere" + ": no such folder\n");

    const std::string list = temp / "names.m3u";
    const Outcome names = runProgram("--names-only --filter=sound " + tree);
    EXPECT_EQ(names.status, 0);
    EXPECT_EQ(names.out, "A.MP3\nb.wav\n\xFF.mid\n");
    EXPECT_EQ(runProgram("--names-only --filter=sound -o '" + list + "' " + tree).status, 0);
    EXPECT_EQ(readBytes(list), "A.MP3\r\nb.wav\r\n\xFF.mid\r\n");
}

} // namespace
