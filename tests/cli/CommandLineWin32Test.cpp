// kandrel-cli on Windows with the ANSI code page 932: CP932 names walked, filtered, written
// in both forms and read back, in the process and as the real program.
#include "cli/CommandLine.h"
#include "platform/Catalog.h"
#include "platform/CodePage.h"
#include "platform/FileSystem.h"
#include "support/NativePath.h"
#include "support/TempFolder.h"

#include <memory>
#include <sstream>
#include <windows.h>

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

// 曲 (8B C8), ソ (83 5C) and 表 (95 5C), whose second bytes are "\", and ア (83 41).
const std::string kyoku = "\x8B\xC8", so = "\x83\x5C", hyou = "\x95\x5C", a = "\x83\x41";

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

// A handle closed at the end of its scope.
struct HandleCloser {
    void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

std::string quoted(const std::string& argument) {
    return "\"" + argument + "\"";
}

// The real program, with its standard output and error in files, as a console would start
// it: the arguments reach it through the ANSI code page.
Outcome runProgram(const std::vector<std::string>& arguments, const TempFolder& temp) {
    std::string commandLine = quoted(KANDREL_CLI);
    for (const std::string& argument : arguments)
        commandLine += " " + quoted(argument);
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    const auto create = [&](const std::string& path) {
        return ::CreateFileW(nativePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    int status = -1;
    {
        const Handle out(create(temp / "stdout")), err(create(temp / "stderr"));
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = out.get();
        startup.hStdError = err.get();
        PROCESS_INFORMATION process{};
        // Converted as a path is: from the ANSI code page.
        std::wstring command = nativePath(commandLine).native();
        if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                              &startup, &process)) {
            ADD_FAILURE() << "cannot start " << commandLine;
            return {status, "", ""};
        }
        const Handle processHandle(process.hProcess), threadHandle(process.hThread);
        ::WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        ::GetExitCodeProcess(process.hProcess, &code);
        status = static_cast<int>(code);
    }
    return {status, readBytes(temp / "stdout"), readBytes(temp / "stderr")};
}

class CommandLineWin32Test : public testing::Test {
protected:
    void SetUp() override {
        temp.write(kyoku + "/" + so + ".mp3", "so");
        temp.write(kyoku + "/" + hyou + ".WAV", "hyou");
        temp.write(kyoku + "/" + a + ".txt", "a");
        temp.write(kyoku + "/" + so + "/b.mid", "b");
        tree = temp / kyoku;
    }

    // The walk of `tree` under the sound filter, in folder order: the folder ソ before
    // ソ.mp3, its second byte "\" taken for no delimiter.
    std::vector<std::string> soundEntries() const {
        return {tree + "\\" + so + "\\b.mid", tree + "\\" + so + ".mp3",
                tree + "\\" + hyou + ".WAV"};
    }

    TempFolder temp;
    std::string tree;
};

std::string lines(const std::vector<std::string>& entries, std::string_view end) {
    std::string text;
    for (const std::string& entry : entries)
        text += entry + std::string(end);
    return text;
}

std::string utf16Form(const std::string& cp932Text) {
    return "\xFF\xFE"s + utf16ToLittleEndian(CodePage::cp932().toUtf16(cp932Text));
}

TEST_F(CommandLineWin32Test, WalksCp932NamesAndWritesBothFormsThatReadBackByteForByte) {
    const Outcome printed = run({"--filter=sound", tree});
    EXPECT_EQ(printed.status, 0) << printed.err;
    EXPECT_EQ(printed.out, lines(soundEntries(), "\n"));

    const std::string cp932List = temp / "list.m3u", utf16List = temp / (so + ".m3u");
    EXPECT_EQ(run({"--filter=sound", tree, "-o", cp932List}).status, 0);
    EXPECT_EQ(run({"--filter=sound", "--utf16", tree, "-o", utf16List}).status, 0);
    const std::string cp932Bytes = lines(soundEntries(), "\r\n");
    EXPECT_EQ(readBytes(cp932List), cp932Bytes);
    // The UTF-16 form holds the characters, not the bytes: ソ is 30BD there.
    const std::string utf16Bytes = readBytes(utf16List);
    EXPECT_EQ(utf16Bytes, utf16Form(cp932Bytes));
    EXPECT_NE(utf16Bytes.find("\xBD\x30.\0m\0p\0"s), std::string::npos);

    // Each read back and written again, in its own form and in the other.
    struct Case {
        std::string list;
        bool utf16;
        std::string bytes;
    };
    const Case cases[] = {
        {cp932List, false, cp932Bytes},
        {cp932List, true, utf16Bytes},
        {utf16List, false, cp932Bytes},
        {utf16List, true, utf16Bytes},
    };
    for (const Case& c : cases) {
        const std::string again = temp / "again.m3u";
        std::vector<std::string> arguments = {c.list, "-o", again};
        if (c.utf16)
            arguments.push_back("--utf16");
        EXPECT_EQ(run(arguments).status, 0);
        EXPECT_EQ(readBytes(again), c.bytes) << c.list << c.utf16;
    }
}

TEST_F(CommandLineWin32Test, NamesOnlyAndRelativePathsInCp932) {
    const Outcome names = run({"--names-only", "--filter=sound", tree});
    EXPECT_EQ(names.out, "b.mid\n" + so + ".mp3\n" + hyou + ".WAV\n");

    // A relative path is made absolute against the current folder.
    const std::string saved = currentFolder();
    ASSERT_TRUE(setCurrentFolder(temp.path()));
    const Outcome relative = run({"--filter=sound", kyoku + "\\" + so});
    setCurrentFolder(saved);
    EXPECT_EQ(relative.out, tree + "\\" + so + "\\b.mid\n");
}

TEST_F(CommandLineWin32Test, TheProgramWalksWritesAndCopiesEndToEnd) {
    const Outcome version = runProgram({"--version"}, temp);
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.starts_with("kandrel-cli (Kandrel) 1.3.0.0\r\n")) << version.out;
    EXPECT_EQ(runProgram({}, temp).status, 2);
    EXPECT_EQ(runProgram({temp / "nothing"}, temp).status, 1);

    // Standard output is text: each line ends in CR LF, as Windows writes text.
    const Outcome listed = runProgram({"--filter=sound", tree}, temp);
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, lines(soundEntries(), "\r\n"));

    const std::string list = temp / (hyou + ".m3u");
    EXPECT_EQ(runProgram({"--filter=sound", "--utf16", "-o", list, tree}, temp).status, 0);
    EXPECT_EQ(readBytes(list), utf16Form(lines(soundEntries(), "\r\n")));
    // The list file's bytes, whose CR LF and UTF-16 text mode would break.
    const Outcome written = runProgram({"--filter=sound", "--utf16", "-o", "-", tree}, temp);
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(written.out, utf16Form(lines(soundEntries(), "\r\n")));

    const std::string to = temp.makeFolder(a);
    const Outcome copied = runProgram({"--filter=sound", "--copy-to=" + to, list}, temp);
    EXPECT_EQ(copied.status, 0) << copied.err;
    // The counts last, in the program's language, from its catalog.
    EXPECT_TRUE(copied.err.ends_with(
        "kandrel-cli: " +
        userText("%1 個をコピー、%2 個は既にあり、%3 個は失敗しました", {"3", "0", "0"}) + "\r\n"))
        << copied.err;
    EXPECT_EQ(readBytes(to + "\\" + so + ".mp3"), "so");
    EXPECT_EQ(readBytes(to + "\\b.mid"), "b");
    const Outcome again = runProgram({"--copy-to=" + to, list}, temp);
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(again.err.ends_with(
        "kandrel-cli: " +
        userText("%1 個をコピー、%2 個は既にあり、%3 個は失敗しました", {"0", "3", "0"}) + "\r\n"))
        << again.err;
}

// `cp932Path` as a player writes it in a list: a file URI of its UTF-8.
std::string fileUri(const std::string& cp932Path) {
    std::string uri = "file:///";
    constexpr std::string_view digits = "0123456789ABCDEF";
    for (const char c : CodePage::utf8().fromUtf16(CodePage::cp932().toUtf16(cp932Path))) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\')
            uri += '/';
        else if (byte >= 0x80 || c == ' ' || c == '%')
            uri += {'%', digits[byte >> 4], digits[byte & 0xF]};
        else
            uri += c;
    }
    return uri;
}

TEST_F(CommandLineWin32Test, ListsOfOtherProgramsInCp932) {
    // An .m3u8 list is UTF-8 whatever the code page, and reads back the same.
    const std::string m3u8 = temp / (so + ".m3u8");
    EXPECT_EQ(run({"--filter=sound", tree, "-o", m3u8}).status, 0);
    const std::string cp932Bytes = lines(soundEntries(), "\r\n");
    EXPECT_EQ(readBytes(m3u8), CodePage::utf8().fromUtf16(CodePage::cp932().toUtf16(cp932Bytes)));
    EXPECT_EQ(run({m3u8}).out, lines(soundEntries(), "\n"));

    // File URIs name the files in the code page.
    const std::string uris =
        temp.write("uris.m3u8", "#EXTM3U\r\n" + fileUri(soundEntries()[1]) + "\r\n");
    const Outcome fromUris = run({uris});
    EXPECT_EQ(fromUris.status, 0) << fromUris.err;
    EXPECT_EQ(fromUris.out, "#EXTM3U\n" + soundEntries()[1] + "\n");

    // No XML parser here: an XSPF list is refused, and the rest is read.
    const std::string xspf = temp.write("list.xspf", "<playlist/>");
    const Outcome refused = run({xspf, tree + "\\" + so + ".mp3"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, soundEntries()[1] + "\n");
    EXPECT_EQ(refused.err, "kandrel-cli: " + xspf + ": " +
                               userText("このビルドは XSPF のリストを読めません") + "\n");
}

} // namespace
