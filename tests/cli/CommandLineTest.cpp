#include "CommandLine.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sstream>
#include <sys/wait.h>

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

TEST(CommandLineTest, AbsolutePaths) {
    struct Case {
        std::string path, absolute;
    };
    const Case cases[] = {
        {"music", "/home/u/music"},      {"music/", "/home/u/music"},
        {"./a//b/.", "/home/u/a/b"},     {"../x", "/home/u/../x"},
        {"/", "/"},                      {"//", "/"},
        {"/abs/path/", "/abs/path"},     {".", "/home/u"},
        {"曲.mp3", "/home/u/曲.mp3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(absolutePath(c.path, "/home/u"), c.absolute) << c.path;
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
    EXPECT_EQ(readBytes(out), tree + "/b.wav\r\n" + tree + "/sub/c.txt\r\n" + tree + "/sub/\xFF.mid\r\n");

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
    EXPECT_EQ(readBytes(copy), "#EXTM3U\r\nrel/a.mp3\r\n\xFF\r\n");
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
        {{tree, temp.makeLink("gone.lst", temp / "gone")}, 1,
         "kandrel-cli: ファイル " + temp / "gone.lst" + " は開けません"},
        {{tree, "-o", temp / "no/such/folder.m3u"}, 1,
         "kandrel-cli: ファイル " + temp / "no/such/folder.m3u" + " を作成できません"},
    };
    for (const Case& c : cases) {
        const Outcome result = run(c.arguments);
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_TRUE(result.err.starts_with(c.errorStart)) << result.err;
        EXPECT_EQ(result.out, "");
    }
}

// The real program: arguments, standard output and exit status as a shell sees them.
Outcome runProgram(const std::string& arguments) {
    const std::string command = std::string(KANDREL_CLI) + " " + arguments + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    std::array<char, 4096> buffer;
    while (const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe))
        out.append(buffer.data(), got);
    const int status = ::pclose(pipe);
    return {WEXITSTATUS(status), out, ""};
}

TEST_F(CommandLineRunTest, TheProgramEndToEnd) {
    const Outcome version = runProgram("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "kandrel-cli 1.3.0.0\nファイルリスト作成\n");
    EXPECT_EQ(runProgram("--help").status, 0);
    EXPECT_EQ(runProgram("").status, 2);
    EXPECT_EQ(runProgram("'" + temp / "nothing" + "'").status, 1);

    const Outcome listed = runProgram("--filter=sound '" + temp / "tree" + "'");
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.out, temp / "tree/A.MP3\n" + temp.path() + "/tree/b.wav\n" + temp.path() + "/tree/sub/\xFF.mid\n");
}

} // namespace
