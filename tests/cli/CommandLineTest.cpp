/*
 * Checks a command-line tool from the outside: arguments go in, and the exit status, both output
 * streams and the files left behind are compared with expected bytes. Most tests loop over
 * `runners`, so that the same arguments pass once through runCommandLine in this process and once
 * through the built executable, and both have to give the same Outcome. makeFixture fills a
 * TempFolder for a run, and expected texts are composed from that folder's own paths, so a table
 * of expectations fits only the folder it was made for. Transfer times differ between runs and are
 * replaced by letters before comparison. The interface language is state shared within the
 * process, and the direct calls of runCommandLine rely on its being Japanese again after each
 * runInProcess.
 */
#include "cli/CommandLine.h"

#include "platform/Catalog.h"
#include "platform/CodePage.h"
#include "support/CurrentFolderScope.h"
#include "support/Process.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/stat.h>

#include <gtest/gtest.h>

// POSIX leaves the declaration of this variable to the program. localeFor walks it up to its
// closing null pointer.
extern char** environ;

namespace {

using namespace std::string_literals;

// What a run leaves behind apart from files. Each way of running goes through withTimeNamed for
// `err` before it fills this in, while `out` stays byte for byte as written.
struct Outcome {
    int status = 0;
    std::string out;
    std::string err;
    // Compares all three members, so an unexpected message fails a test even when the status and
    // the output are right.
    bool operator==(const Outcome&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Outcome. Without it a failed comparison would show a dump of the object's bytes instead of the
// texts.
void PrintTo(const Outcome& outcome, std::ostream* os) {
    *os << "status " << outcome.status << ", out \"" << outcome.out << "\", err \"" << outcome.err
        << '"';
}

// `text` with the time that each transfer took, which differs from run to run, as "T".
std::string withTimeNamed(std::string text) {
    // Digits and colons are all that a time may hold here. With a point or a unit in it the scan
    // stops early, the text that follows does not match, and the time stays as it was.
    const auto isClock = [](char c) { return (c >= '0' && c <= '9') || c == ':'; };
    // The Japanese and the English report are both tried on any text, whatever the language of the
    // run.
    for (const std::string& before : {" を "s, " copied in "s}) {
        // What has to follow the time: the rest of the Japanese sentence, or the line end in
        // English. "4 バイト を 0:03 でコピーしました。" becomes "4 バイト を T でコピーしました。", and "4 bytes copied in
        // 0:03" before a line end becomes "4 bytes copied in T".
        const std::string after = before == " を " ? " でコピーしました。" : "\n";
        // A replacement changes text only behind `at`, so going on from at + 1 stays valid
        // although the string may have become shorter.
        for (std::size_t at = text.find(before); at != std::string::npos;
             at = text.find(before, at + 1)) {
            const std::size_t start = at + before.size();
            std::size_t end = start;
            while (end < text.size() && isClock(text[end]))
                ++end;
            // An empty time is not replaced, so a report that lacks its time still differs from
            // the expected text. At the end of the text `end` equals the size, which compare
            // accepts; it then finds no match.
            if (end > start && text.compare(end, after.size(), after) == 0)
                text.replace(start, end - start, "T");
        }
    }
    return text;
}

// The command run in this process, in `language`.
Outcome runInProcess(const std::vector<std::string>& arguments,
                     Language language = Language::Japanese) {
    // The language has to be set before the run, since runCommandLine is not told it through its
    // arguments.
    useLanguage(language);
    std::ostringstream out, err;
    const int status = runCommandLine(arguments, out, err);
    // Back to Japanese, which tests that call runCommandLine directly expect without setting it
    // themselves.
    useLanguage(Language::Japanese);
    return {status, out.str(), withTimeNamed(err.str())};
}

// The locale of `language` in the child's environment: C for Japanese, as on a bare system.
std::vector<std::string> localeFor(Language language) {
    // Entries are either a bare name or "NAME=value". An inherited "LANG=de_DE.UTF-8" adds just
    // "LANG", and the one setting that counts is added at the end. The prefix "LANG" takes in
    // LANGUAGE as well.
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable) {
        const std::string_view entry = *variable;
        if (entry.starts_with("LC_") || entry.starts_with("LANG"))
            environment.emplace_back(entry.substr(0, entry.find('=')));
    }
    // LC_ALL outranks LANG and the single LC_ variables, so this one entry decides the locale. It
    // is pushed after the bare names, among which LC_ALL itself may be.
    environment.push_back(language == Language::Japanese ? "LC_ALL=C" : "LC_ALL=en_US.UTF-8");
    return environment;
}

// Replaces the time in the same way as runInProcess, so that one expected Outcome serves both the
// child process and the call in this process.
Outcome outcomeOf(const ProcessEnd& end) {
    return {end.exitStatus, end.output, withTimeNamed(end.error)};
}

// The real program, without a shell between: arguments, standard streams and exit status as
// the system hands them over.
Outcome runProgram(const std::vector<std::string>& arguments,
                   Language language = Language::Japanese) {
    // The program's path comes first, as its argv[0]. Scenario arguments therefore leave the
    // program name out, as runCommandLine expects them too.
    std::vector<std::string> command{KANDREL_CLI};
    command.insert(command.end(), arguments.begin(), arguments.end());
    ProcessOptions options;
    options.environment = localeFor(language);
    return outcomeOf(runProcess(command, options));
}

// The real program run by the shell in `command`, which names it "$KANDREL_CLI": standard
// output through a pipe, as a shell pipeline gives it.
Outcome runInShell(const std::string& command) {
    // The path travels in a variable so that `command` can quote it as "$KANDREL_CLI". The macro
    // has to be a string literal, because it is joined to "KANDREL_CLI=" by literal concatenation.
    // LC_ALL=C gives the Japanese messages that the callers expect.
    ProcessOptions options;
    options.environment = {"KANDREL_CLI=" KANDREL_CLI, "LC_ALL=C"};
    return outcomeOf(runProcess({"/bin/sh", "-c", command}, options));
}

using Runner = Outcome (*)(const std::vector<std::string>&, Language);

// Default arguments do not carry over to a function pointer, so calls through this table have to
// pass the language. The first member names the runner in failure traces.
const std::pair<const char*, Runner> runners[] = {
    {"in process", &runInProcess},
    {"the program", &runProgram},
};

// A file a scenario leaves: its bytes, or none when it must not exist.
struct ExpectedFile {
    std::string path;
    // No value and an empty value differ: std::nullopt demands that the file is absent, while ""
    // demands a comparison with empty contents.
    std::optional<std::string> bytes;
};

// One row of the table: arguments without the program name, the exact Outcome, and the files to
// look at afterwards. Files that a run leaves but the row does not list go unnoticed.
struct Scenario {
    std::string name;
    std::vector<std::string> arguments;
    Outcome outcome;
    // The default lets a row end after its outcome when no file matters.
    std::vector<ExpectedFile> files = {};
};

// Little-endian UTF-16 after its mark, for ASCII text.
std::string utf16(std::string_view ascii) {
    // "a\n" becomes FF FE 61 00 0A 00. The high byte is a fixed zero, so the text has to be ASCII,
    // and that includes the temporary folder's path in the rows that use this.
    std::string bytes = "\xFF\xFE";
    // The braces make a string of two characters, c and NUL. Parentheses would select the
    // constructor that repeats NUL c times.
    for (const char c : ascii)
        bytes += std::string{c, '\0'};
    return bytes;
}

const std::string tryHelp = "詳しくは 'kandrel-cli --help' を実行してください。\n";

// Goes with status 2 in the scenarios: the pointer to --help belongs to misuse of the command
// line. Failures of files and folders have status 1 and do not carry it.
std::string usageError(const std::string& message) {
    return "kandrel-cli: " + message + "\n" + tryHelp;
}

// The files every scenario starts from, below `t`.
void makeFixture(const TempFolder& t) {
    // The four bytes here and the four of the .mid file below are what the copy reports count: "8
    // バイト" when both are copied, "4 バイト" when one of them is. The other files in this tree are
    // empty.
    t.write("tree/b.wav", "wave");
    t.write("tree/A.MP3");
    t.write("tree/sub/c.txt");
    // The byte FF never occurs in UTF-8, so this name shows whether raw bytes survive. Lists and
    // copies have to keep the byte, while messages spell it as the four characters \xFF.
    t.write("tree/sub/\xFF.mid", "midi");
    // Line ends are mixed: the second line ends in LF alone, the others in CRLF. Both entries
    // resolve against the folder of the list, and neither file exists, so reading the list back
    // reports two missing files.
    t.write("in.m3u", "#EXTM3U\r\nrel/a.mp3\n\xFF\r\n");
    // The link's target is not created, so the name exists in the folder but cannot be opened.
    // That leads to the message about a file that will not open, not to the one about a missing
    // path.
    t.makeLink("gone.lst", t / "gone");
    t.makeFolder("to");
    // Same name as tree/b.wav but other contents, which makes a copy into this folder collide. The
    // scenario expects "older" to be still there afterwards.
    t.write("full/b.wav", "older");
    t.write("odd/b.wav");
    // The line break is part of the file name. A list with one entry a line cannot hold it, and
    // only the NUL-separated output prints it.
    t.write("odd/two\nlines.wav");
    t.write("odd/\xFF.mid");
    // At the start of a list line "#" marks a comment, so with names only the entry is expected as
    // "./#start.wav".
    t.write("names/#start.wav");
    t.write("names/\x83\x65\x83\x58\x83\x67.wav"); // テスト in CP932
    t.write("names/\xB5-law.wav");                 // Latin-1
    // Four entries for one copy: a file, a file that does not exist, a folder, and the first file
    // again. With names skipped on collision this gives 1 copied and 3 failed. The division binds
    // tighter than the plus, so each line end is passed along as the tail of the path.
    t.write("copies.m3u", "#EXTM3U\r\n#EXTINF:215,AC/DC - Live\r\n" + t / "tree/b.wav\r\n" +
                              t / "gone.mp3\r\n" + t / "tree/sub\r\n" + t / "tree/b.wav\r\n");
    // Lists of other programs: file URIs and escaped names, PLS.
    t.write("uris.m3u8",
            "#EXTM3U\n#EXTINF:1,B\nfile://" + t / "tree/b.wav\n" + "tree/sub/%FF.mid\n");
    // File2 stands before File1, so an order by number (b.wav, A.MP3) can be told from the order
    // of the lines.
    t.write("list.pls", "[playlist]\nFile2=tree/A.MP3\nFile1=tree/b.wav\nNumberOfEntries=2\n");
    // The titles stand in reverse order of the names. Sorting has to move each #EXTINF line
    // together with the file below it.
    t.write("titles.m3u", "#EXTM3U\r\n#EXTINF:2,B\r\ntree/b.wav\r\n#EXTINF:1,A\r\ntree/A.MP3\r\n");
    // %0A decodes to a line break, so this entry names the same file as the fixture's
    // "two\nlines.wav", reached through a URI and not through a folder walk.
    t.write("breaks.m3u", "file://" + t / "odd/two%0Alines.wav\n" + "odd/b.wav\n");
    // A music server's list, whose lines count from its music folder.
    std::string server = "#EXTM3U\r\nhttp://radio.example/stream\r\n";
    // Six names, one more than missingFiles spells out. write gives the full path back, and
    // "/music/" has 7 characters, so cutting size + 7 from the front leaves "1.mp3".
    for (const char* name : {"1.mp3", "2.mp3", "3.mp3", "4.mp3", "5.mp3", "6.mp3"})
        server += t.write("music/" + std::string(name)).substr(t.path().size() + 7) + "\r\n";
    // The list lies outside music/, so its lines resolve to lists/1.mp3 and so on, which do not
    // exist, unless --base names the music folder. The list written next contains a NUL, which its
    // s suffix keeps from ending the string.
    t.write("lists/server.m3u", server);
    // A zero byte, lines that are no UTF-16.
    t.write("zero.m3u", "a.mp3\r\n\0b.mp3\r\n"s);
    t.write("damaged.m3u", "\xFF\xFE"
                           "a\0\n\0\x00\xD8"
                           "b\0\n\0"
                           "c\0d"s);
}

// What standard error says of the entries of `list` whose files are not there: their count, and
// the first five of `entries`.
std::string missingFiles(const std::string& list, const std::vector<std::string>& entries) {
    // Pass every missing entry, not just the five shown, because the count is taken from the
    // vector. It has to hold at least one: an empty vector would still give a line that counts 0,
    // where a run without missing files is expected to print nothing.
    std::string text = "kandrel-cli: " + list + ": " + std::to_string(entries.size()) +
                       " 個の項目はファイルがありません\n";
    // Six entries give the count 6, five indented names and "  ...". Exactly five give five names
    // without the dots.
    for (std::size_t i = 0; i < std::min<std::size_t>(entries.size(), 5); ++i)
        text += "  " + entries[i] + "\n";
    return text + (entries.size() > 5 ? "  ...\n" : "");
}

// The end of a copy's report: what it copied, in time "T", and that it is on the device.
std::string copiedAndOnDevice(const std::string& size) {
    // The letter T is what withTimeNamed leaves in place of the time. In a full report these two
    // lines come after the messages about single files and before the line with the three counts.
    return "kandrel-cli: " + size +
           " を T でコピーしました。\n"
           "kandrel-cli: 転送先への書き込みは終わっています。\n";
}

// Called anew for each temporary folder, because arguments and expected texts contain its path.
// The number and order of the rows must not depend on `t`: the test counts the rows with one
// folder and picks them by index with others.
std::vector<Scenario> scenarios(const TempFolder& t) {
    const std::string tree = t / "tree";
    // The order expected of a walk through tree with the sound filter: the folder's own files
    // first, then those of sub. sub/c.txt is filtered out. These are printed lines, so they end in
    // LF.
    const std::string sound = tree + "/A.MP3\n" + tree + "/b.wav\n" + tree + "/sub/\xFF.mid\n";
    const std::string odd = t / "odd";
    const std::string out = t / "out.m3u";
    // makeFixture does not create out.m3u, so finding it after a refused run means that the run
    // wrote something before it gave up.
    const ExpectedFile noList{out, std::nullopt};
    const std::string names = "./#start.wav\n\x83\x65\x83\x58\x83\x67.wav\n\xB5-law.wav\n";
    // The same names as above with CRLF. What -o writes ends its lines so, even with "-" for
    // standard output, while entries printed without -o end in LF.
    const std::string namesFile =
        "./#start.wav\r\n\x83\x65\x83\x58\x83\x67.wav\r\n\xB5-law.wav\r\n";
    // The line break in the name appears as a backslash and an n, so that the message itself stays
    // on one line.
    const std::string lineBreakLeftOut = "kandrel-cli: " + odd + "/two\\nlines.wav: " + out +
                                         " には書き込みませんでした: 改行を含んでいます\n";
    const std::string lineBreakNotPrinted =
        "kandrel-cli: " + odd +
        "/two\\nlines.wav: 標準出力の行に入れませんでした: 改行を含んでいます (-0 なら出せます)\n";
    // Status 0 also covers entries whose files are merely missing: they are named on standard
    // error and kept in the output. Status 1 means that an entry was left out or that something
    // failed, even if the rest was written, and 2 that the command line was refused. Literals with
    // a NUL need the s suffix, or the expected text would end there.
    return {
        {"prints the entries one a line", {"--filter=sound", tree}, {0, sound, ""}},
        {"a filter of its own",
         {"--filter=*.txt;*.MID", tree},
         {0, tree + "/sub/c.txt\n" + tree + "/sub/\xFF.mid\n", ""}},
        {"lists a file that several masks let through once",
         {"--filter=*.mp3;*.MP3;a*", tree},
         {0, tree + "/A.MP3\n", ""}},
        {"takes masks on whole names",
         {"--filter=*", tree + "/sub"},
         {0, tree + "/sub/c.txt\n" + tree + "/sub/\xFF.mid\n", ""}},
        {"takes extensions", {"--filter=mp3", tree}, {0, tree + "/A.MP3\n", ""}},
        {"takes extensions apart by blanks or semicolons",
         {"--filter=MP3 FLAC;.txt", tree},
         {0, tree + "/A.MP3\n" + tree + "/sub/c.txt\n", ""}},
        {"takes masks on the start of names",
         {"--filter=b*;?.TXT", tree},
         {0, tree + "/b.wav\n" + tree + "/sub/c.txt\n", ""}},
        {"writes the list file as the save command does",
         {"--sort", "--filter=all", "-o", out, tree + "/sub", tree + "/b.wav"},
         {0, "", ""},
         {{out, tree + "/b.wav\r\n" + tree + "/sub/c.txt\r\n" + tree + "/sub/\xFF.mid\r\n"}}},
        {"writes UTF-16",
         {"--utf16", "--output=" + out, tree + "/b.wav"},
         {0, "", ""},
         {{out, utf16(tree + "/b.wav\r\n")}}},
        {"writes the list file to standard output",
         {"--utf16", "-o", "-", tree + "/b.wav"},
         {0, utf16(tree + "/b.wav\r\n"), ""}},
        {"reads a list back and writes it again, naming the entries without their files",
         {t / "in.m3u", "-o", out},
         {0, "", missingFiles(t / "in.m3u", {t / "rel/a.mp3", t / "\\xFF"})},
         {{out, "#EXTM3U\r\n" + t / "rel/a.mp3\r\n" + t / "\xFF\r\n"}}},
        {"leaves out an entry with a line break, names it, and fails",
         {"--filter=sound", odd, "-o", out},
         {1, "", lineBreakLeftOut},
         {{out, odd + "/b.wav\r\n" + odd + "/\xFF.mid\r\n"}}},
        {"leaves an entry with a line break out of the lines printed, names it, and fails",
         {"--filter=sound", odd},
         {1, odd + "/b.wav\n" + odd + "/\xFF.mid\n", lineBreakNotPrinted}},
        {"leaves out a line break that a URI's escape gives",
         {t / "breaks.m3u"},
         {1, odd + "/b.wav\n", lineBreakNotPrinted}},
        {"prints the entries NUL-separated, line breaks and all",
         {"-0", t / "breaks.m3u", "--filter=sound", odd},
         {0,
          odd + "/two\nlines.wav\0"s + odd + "/b.wav\0"s + odd + "/b.wav\0"s + odd +
              "/two\nlines.wav\0"s + odd + "/\xFF.mid\0"s,
          ""}},
        {"prints the names NUL-separated",
         {"--null", "-n", t / "breaks.m3u"},
         {0, "two\nlines.wav\0b.wav\0"s, ""}},
        {"separates nothing with NULs in a list file",
         {"-0", "-o", out, tree},
         {2, "", usageError("-0 は -o とも --copy-to とも一緒には使えません")},
         {noList}},
        {"separates nothing with NULs while copying",
         {"--null", "--copy-to=" + t / "to", tree},
         {2, "", usageError("-0 は -o とも --copy-to とも一緒には使えません")}},
        {"leaves out of UTF-16 an entry that is not UTF-8",
         {"--utf16", "--filter=sound", odd, "-o", out},
         {1, "",
          lineBreakLeftOut + "kandrel-cli: " + odd + "/\\xFF.mid: " + out +
              " には書き込みませんでした: UTF-8 ではないので UTF-16 では表せません\n"},
         {{out, utf16(odd + "/b.wav\r\n")}}},
        {"copies the files of a player's list",
         {"--copy-to=" + t / "to", t / "uris.m3u8"},
         {0, "",
          copiedAndOnDevice("8 バイト") +
              "kandrel-cli: 2 個をコピー、0 個は既にあり、0 個は失敗しました\n"},
         {{t / "to/b.wav", "wave"}, {t / "to/\xFF.mid", "midi"}}},
        {"keeps each title above its file in sorted mode",
         {"--sort", t / "titles.m3u", "-o", out},
         {0, "", ""},
         {{out, "#EXTM3U\r\n#EXTINF:1,A\r\n" + tree + "/A.MP3\r\n#EXTINF:2,B\r\n" + tree +
                    "/b.wav\r\n"}}},
        {"prints each title above its file",
         {"--sort", "-n", t / "titles.m3u"},
         {0, "#EXTM3U\n#EXTINF:1,A\nA.MP3\n#EXTINF:2,B\nb.wav\n", ""}},
        {"reads a PLS list in the order of its numbers",
         {t / "list.pls"},
         {0, tree + "/b.wav\n" + tree + "/A.MP3\n", ""}},
        {"names the rest of a list after a zero byte as unread, and fails",
         {t / "zero.m3u", tree + "/b.wav"},
         {1, t / "a.mp3\n" + tree + "/b.wav\n",
          "kandrel-cli: " + t / "zero.m3u" +
              ": 2 行目にゼロのバイトがあり、そこから後は読んでいません\n" +
              missingFiles(t / "zero.m3u", {t / "a.mp3"})}},
        {"leaves out and names lines that are no UTF-16, and fails",
         {t / "damaged.m3u", "-o", out},
         {1, "",
          "kandrel-cli: " + t / "damaged.m3u" +
              ": 2 行目は壊れた UTF-16 なので加えていません: ?b\n" + "kandrel-cli: " +
              t / "damaged.m3u" + ": 3 行目は壊れた UTF-16 なので加えていません: c?\n" +
              missingFiles(t / "damaged.m3u", {t / "a"})},
         {{out, t / "a\r\n"}}},
        {"an .m3u8 list is UTF-8",
         {"--utf16", "-o", t / "out.m3u8", tree},
         {2, "",
          usageError(t / "out.m3u8" +
                     " は UTF-8 のリストなので、ほかのエンコーディングでは書けません")}},
        {"names only, printed and written",
         {"--names-only", "--filter=sound", tree, "-o", "-"},
         {0, "A.MP3\r\nb.wav\r\n\xFF.mid\r\n", ""}},
        {"names only of any bytes, a \"#\" name kept an entry",
         {"--names-only", t / "names"},
         {0, names, ""}},
        {"names only, written", {"-n", t / "names", "-o", out}, {0, "", ""}, {{out, namesFile}}},
        {"copies, and writes the names-only list first",
         {"--names-only", "--filter=sound", "--copy-to=" + t / "to", tree, "-o", out},
         {0, "",
          copiedAndOnDevice("8 バイト") +
              "kandrel-cli: 3 個をコピー、0 個は既にあり、0 個は失敗しました\n"},
         {{out, "A.MP3\r\nb.wav\r\n\xFF.mid\r\n"},
          {t / "to/b.wav", "wave"},
          {t / "to/\xFF.mid", "midi"},
          {t / "to/A.MP3", ""}}},
        {"never replaces a different file in the folder copied to, and fails",
         {"--filter=sound", "--copy-to=" + t / "full/", tree},
         {1, "",
          "kandrel-cli: " + tree + "/b.wav: 同じ名前の別のファイルが転送先にあります\n" +
              copiedAndOnDevice("4 バイト") +
              "kandrel-cli: 2 個をコピー、0 個は既にあり、1 個は失敗しました\n"},
         {{t / "full/b.wav", "older"}, {t / "full/A.MP3", ""}}},
        // List lines that are comments are passed over.
        {"copies nothing while names collide and nothing says what to do",
         {"--copy-to=" + t / "to", t / "copies.m3u"},
         {1, "",
          missingFiles(t / "copies.m3u", {t / "gone.mp3"}) + "kandrel-cli: " + tree +
              "/b.wav: 同じ名前のファイルがリストの前の方にあります\n" +
              "kandrel-cli: 1 個のファイルはそのままでは " + t / "to" +
              " にコピーできません: --fat-names=replace か --fat-names=skip で (名前が重なるなら "
              "--number でも) 扱いを選んでください。何もコピーしませんでした\n"},
         {{t / "to/b.wav", std::nullopt}}},
        {"names each failure with its cause, and fails",
         {"--copy-to=" + t / "to", "--fat-names=skip", t / "copies.m3u"},
         {1, "",
          missingFiles(t / "copies.m3u", {t / "gone.mp3"}) + "kandrel-cli: " + t / "gone.mp3" +
              ": ファイルが見つかりません\n" + "kandrel-cli: " + tree +
              "/sub: 通常のファイルではありません\n" + "kandrel-cli: " + tree +
              "/b.wav: 同じ名前のファイルがリストの前の方にあります\n" +
              copiedAndOnDevice("4 バイト") +
              "kandrel-cli: 1 個をコピー、0 個は既にあり、3 個は失敗しました\n"},
         {{t / "to/b.wav", "wave"}}},
        {"names the first five entries whose files are not there, and succeeds",
         {t / "lists/server.m3u", "-o", out},
         {0, "",
          missingFiles(t / "lists/server.m3u",
                       {t / "lists/1.mp3", t / "lists/2.mp3", t / "lists/3.mp3", t / "lists/4.mp3",
                        t / "lists/5.mp3", t / "lists/6.mp3"})},
         {{out, "#EXTM3U\r\nhttp://radio.example/stream\r\n" + t / "lists/1.mp3\r\n" +
                    t / "lists/2.mp3\r\n" + t / "lists/3.mp3\r\n" + t / "lists/4.mp3\r\n" +
                    t / "lists/5.mp3\r\n" + t / "lists/6.mp3\r\n"}}},
        {"takes relative lines from the folder of --base",
         {"--base", t / "music/", t / "lists/server.m3u", t / "titles.m3u"},
         {0,
          "#EXTM3U\nhttp://radio.example/stream\n" + t / "music/1.mp3\n" + t / "music/2.mp3\n" +
              t / "music/3.mp3\n" + t / "music/4.mp3\n" + t / "music/5.mp3\n" +
              t / "music/6.mp3\n" + "#EXTINF:2,B\n" + t / "music/tree/b.wav\n" + "#EXTINF:1,A\n" +
              t / "music/tree/A.MP3\n",
          missingFiles(t / "titles.m3u", {t / "music/tree/b.wav", t / "music/tree/A.MP3"})}},
        {"--base names a folder",
         {"--base=" + t / "nowhere", t / "lists/server.m3u"},
         {1, "", "kandrel-cli: " + t / "nowhere" + ": そのようなフォルダはありません\n"}},
        {"--base with an empty name",
         {"--base=", t / "lists/server.m3u"},
         {2, "", usageError("--base のフォルダ名が空です")}},
        {"version",
         {"--version"},
         {0, "kandrel-cli (Kandrel) " KANDREL_VERSION "\nファイルリスト作成\n", ""}},
        {"no path", {}, {2, "", usageError("パスが指定されていません")}},
        {"a filter with a folder",
         {"--filter=sub/*.txt", tree},
         {2, "",
          usageError("フィルタ 'sub/*.txt' は使えません: 「sub/*.txt」にはフォルダの区切りが"
                     "あります。フィルタはファイルの名前にだけ合います")}},
        {"unknown option",
         {"--bogus", tree},
         {2, "", usageError("認識できないオプション '--bogus'")}},
        {"unknown letter", {"-sx", tree}, {2, "", usageError("無効なオプション -- 'x'")}},
        {"unknown letter before others, after a long option",
         {"--sort", "-xs", tree},
         {2, "", usageError("無効なオプション -- 'x'")}},
        {"an abbreviation of several options", // --names-only, --null, --number
         {"--n", tree},
         {2, "", usageError("認識できないオプション '--n'")}},
        {"a flag with a value",
         {"--sort=yes", tree},
         {2, "", usageError("オプション '--sort' は引数を取りません")}},
        {"a long option without its value",
         {tree, "--output"},
         {2, "", usageError("オプション '--output' には引数が必要です")}},
        {"a letter without its value",
         {tree, "-o"},
         {2, "", usageError("オプションには引数が必要です -- 'o'")}},
        {"an unknown encoding",
         {"--encoding=latin1", tree},
         {2, "",
          usageError("不明なエンコーディング 'latin1' (utf-8、utf-16、shift_jis のどれか)")}},
        {"an unknown choice for names",
         {"--fat-names=keep", "--copy-to=" + t / "to", tree},
         {2, "", usageError("--fat-names には replace か skip を指定してください: 'keep'")}},
        {"a list to write without a folder to copy to",
         {"--list-name=car.m3u", tree},
         {2, "", usageError("--list-name は --copy-to と一緒に指定してください")}},
        {"a list to write with a folder in its name",
         {"--list-name=sub/car.m3u", "--copy-to=" + t / "to", tree},
         {2, "", usageError("--list-name はフォルダのないファイル名です: 'sub/car.m3u'")}},
        {"an empty folder name",
         {"--copy-to=", tree},
         {2, "", usageError("コピー先のフォルダ名が空です")}},
        {"options end at --",
         {"--", "--help"},
         {1, "", "kandrel-cli: --help: そのようなファイルやフォルダはありません\n"}},
        {"a missing path",
         {tree + "/missing"},
         {1, "", "kandrel-cli: " + tree + "/missing: そのようなファイルやフォルダはありません\n"}},
        {"a list file that cannot be read",
         {tree, t / "gone.lst", "-o", out},
         {1, "", "kandrel-cli: ファイル " + t / "gone.lst" + " は開けません\n"},
         {noList}},
        {"a list file that cannot be written",
         {tree, "-o", t / "no/such/folder.m3u"},
         {1, "", "kandrel-cli: ファイル " + t / "no/such/folder.m3u" + " を作成できません\n"}},
        // The folder is checked before the list file that cannot be read.
        {"no folder to copy to",
         {"--copy-to=" + t / "nowhere", t / "gone.lst", "-o", out},
         {1, "", "kandrel-cli: " + t / "nowhere" + ": そのようなフォルダはありません\n"},
         {noList}},
        {"a file to copy to",
         {"--copy-to=" + tree + "/b.wav", tree, "-o", out},
         {1, "", "kandrel-cli: " + tree + "/b.wav: フォルダではありません\n"},
         {noList}},
    };
}

// Files as `expected` says: bytes, or absence.
void expectFiles(const std::vector<ExpectedFile>& expected) {
    // EXPECT and not ASSERT, so that one wrong file does not hide the state of the others.
    for (const ExpectedFile& file : expected) {
        // Asks whether a value is present, not whether it is empty: an expected "" still goes to
        // the comparison of bytes.
        if (file.bytes)
            EXPECT_EQ(readBytes(file.path), *file.bytes) << file.path;
        else
            EXPECT_FALSE(std::filesystem::exists(file.path)) << file.path;
    }
}

// Every scenario through both ways in, each from fresh files.
TEST(CommandLineTest, Scenarios) {
    // Only the number of rows is wanted here, so a throwaway folder without the fixture will do.
    // The temporary lives until the end of this statement.
    const std::size_t count = scenarios(TempFolder()).size();
    for (const auto& [runnerName, run] : runners) {
        for (std::size_t i = 0; i < count; ++i) {
            // A folder for each run, since runs write into to/ and full/ and create out.m3u. A
            // b.wav left by an earlier copy would turn "copied" into "already there" and change
            // the counts.
            const TempFolder t;
            makeFixture(t);
            // Takes a copy: the table is a temporary that is gone after this statement, and a
            // reference to its element would dangle.
            const Scenario scenario = scenarios(t)[i];
            SCOPED_TRACE(std::string(runnerName) + ": " + scenario.name);
            EXPECT_EQ(run(scenario.arguments, Language::Japanese), scenario.outcome);
            expectFiles(scenario.files);
        }
    }
}

// In process only: the user that the check runs as has no room for the program's streams.
TEST(CommandLineTest, UnreadableFoldersAreNamedAndTheRestIsWritten) {
    const TempFolder t;
    makeFixture(t);
    // The modes set next open the temporary folder to other users and take every permission from
    // sub, so the walk can reach tree/A.MP3 and tree/b.wav but cannot list sub.
    const std::string tree = t / "tree";
    ::chmod(t.path().c_str(), 0755);
    ::chmod((tree + "/sub").c_str(), 0);
    // The superuser passes over permission bits and would read sub all the same, hence the change
    // of user. The comparison happens inside the callback and only its truth value comes out, so a
    // failure does not show the two outcomes.
    EXPECT_TRUE(runAsUnprivilegedUser([&] {
        return runInProcess({"--filter=sound", tree}) ==
               Outcome{1, tree + "/A.MP3\n" + tree + "/b.wav\n",
                       "kandrel-cli: " + tree + "/sub: Permission denied\n"};
    }));
}

TEST(CommandLineTest, RelativePathsNeedACurrentFolder) {
    for (const auto& [runnerName, run] : runners) {
        SCOPED_TRACE(runnerName);
        // Declared before `inside`, and so destroyed after it: the scope on the current folder
        // ends before the folder around it is cleaned up.
        const TempFolder t;
        makeFixture(t);
        // The folder has to exist to be entered, so it is created here and deleted only
        // afterwards. From then on the process, and the child that inherits its current folder,
        // stand in a folder without a path.
        const CurrentFolderScope inside(t.makeFolder("gone"));
        std::filesystem::remove(t / "gone");
        EXPECT_EQ(run({"--filter=sound", "tree"}, Language::Japanese),
                  (Outcome{1, "",
                           "kandrel-cli: tree を絶対パスにできません: "
                           "カレントフォルダが見つかりません\n"}));
        // An absolute path needs no current folder, so the same situation must not disturb it.
        // c.txt is missing from the output because of the filter.
        EXPECT_EQ(run({"--filter=sound", t / "tree/sub"}, Language::Japanese),
                  (Outcome{0, t / "tree/sub/\xFF.mid\n", ""}));
    }
}

TEST(CommandLineTest, TheProgramWritesThroughAPipeAndSurvivesNoMemory) {
    const TempFolder t;
    makeFixture(t);
    // Standard output is a pipe here, so the list file is opened on something that cannot be
    // sought in and has to be written from front to back. The lines end in CRLF because -o writes
    // a list file.
    EXPECT_EQ(runInShell("\"$KANDREL_CLI\" --filter=sound -o /dev/stdout '" + t / "tree" + "'"),
              (Outcome{0, t / "tree/A.MP3\r\n" + t / "tree/b.wav\r\n" + t / "tree/sub/\xFF.mid\r\n",
                       ""}));

    // A list larger than the memory that the program may have.
    if (!addressSpaceCanBeLimited)
        GTEST_SKIP() << "the address space cannot be limited under a sanitizer";
    const std::string huge = t.write("huge.m3u");
    // 8 GiB by size alone: where the file system supports holes, the extended file takes almost no
    // disk space. The ull suffix matters, since 8 << 30 does not fit in an int.
    std::filesystem::resize_file(huge, 8ull << 30);
    // ulimit -v counts in units of 1024 bytes, so the program gets a little under 1 GiB for a file
    // of 8 GiB. The limit is set within the shell and binds that shell and its child, not the test
    // process. With && the program does not start if the limit could not be set.
    EXPECT_EQ(runInShell("ulimit -v 1000000 && \"$KANDREL_CLI\" '" + huge + "'"),
              (Outcome{1, "", "kandrel-cli: メモリが不足しています\n"}));
}

// Under a limit that leaves no room for the folder walk's readers, the walk reads the folders
// itself; a tree larger than the memory left is reported as the list file is.
TEST(CommandLineTest, AFolderWalkUnderAMemoryLimit) {
    // GTEST_SKIP returns from the test, so with a sanitizer nothing below runs. Sanitizers such as
    // AddressSanitizer reserve far more address space than these limits allow.
    if (!addressSpaceCanBeLimited)
        GTEST_SKIP() << "the address space cannot be limited under a sanitizer";
    const TempFolder t;
    makeFixture(t);
    // About 59 MiB of address space for code, libraries, stacks and heap together. The string ends
    // inside an open single quote, which the callers close after the path.
    const std::string limited = "ulimit -v 60000 && \"$KANDREL_CLI\" --filter=sound '";
    EXPECT_EQ(
        runInShell(limited + t / "tree" + "'"),
        (Outcome{0, t / "tree/A.MP3\n" + t / "tree/b.wav\n" + t / "tree/sub/\xFF.mid\n", ""}));

    // 20,000 entries of 2 KB each.
    std::string deep = "deep";
    // 8 levels of 251 characters, slash included, and "deep" make 2012 characters before the
    // temporary folder's path and the file name. Each level stays under the usual limit of 255
    // bytes for a name, and the whole under 4096 for a path.
    for (int level = 0; level < 8; ++level)
        deep += "/" + std::string(250, 'd');
    const std::string folder = t.makeFolder(deep);
    // The unnamed stream creates an empty file and closes it at the end of the statement, so open
    // files do not pile up. At 2 KB each, the paths alone come to some 40 MB, and the .mp3 ending
    // lets them all through the filter.
    for (int i = 0; i < 20000; ++i)
        std::ofstream(folder + "/" + std::to_string(i) + ".mp3");
    EXPECT_EQ(runInShell(limited + t / "deep" + "'"),
              (Outcome{1, "", "kandrel-cli: メモリが不足しています\n"}));
}

// A spelling of the options and what it stands for.
struct Spelling {
    std::vector<std::string> words;
    std::vector<std::string> meaning;
};

// Every GNU form of an option with a value: "--name=V", "--name V", an unambiguous
// abbreviation in both forms, "-xV" and "-x V"; and of a flag: "--name", an abbreviation,
// "-x", and "-x" bundled with "-s".
std::vector<Spelling> gnuForms(const std::string& name, char letter,
                               const std::optional<std::string>& value) {
    // Three letters have to single out the option: "nam", "nul" and "num" differ only in the
    // third. An option such as --verify could not be added to the test with this rule, because
    // "--ver" fits --version too.
    const std::string longName = "--" + name, abbreviation = "--" + name.substr(0, 3);
    const std::string shortName = {'-', letter};
    if (!value) {
        // The bundled form stands for two options, so its meaning includes --sort. For sort itself
        // it becomes "-ss", which checks that repeating a flag does no harm.
        return {{{longName}, {longName}},
                {{abbreviation}, {longName}},
                {{shortName}, {longName}},
                {{"-s" + std::string{letter}}, {"--sort", longName}}};
    }
    // For filter, 'f' and "sound" these are --filter=sound, --filter sound, --fil=sound, --fil
    // sound, -fsound, -f sound and -sf sound. In a bundle the letter with the value has to come
    // last, since whatever follows it would be read as its value.
    return {{{longName + "=" + *value}, {longName, *value}},
            {{longName, *value}, {longName, *value}},
            {{abbreviation + "=" + *value}, {longName, *value}},
            {{abbreviation, *value}, {longName, *value}},
            {{shortName + *value}, {longName, *value}},
            {{shortName, *value}, {longName, *value}},
            {{"-s" + std::string{letter}, *value}, {"--sort", longName, *value}}};
}

// Each spelling of each option does what the option spelled out in full does; checked
// through both ways in.
TEST(CommandLineTest, EveryOptionInEveryGnuForm) {
    struct Option {
        std::string name;
        char letter;
        std::optional<std::string> value;
        // Paths and further options that make the option's effect visible. For sort they name sub
        // before b.wav, so that sorted and unsorted output differ.
        std::vector<std::string> otherArguments;
    };
    for (const auto& [runnerName, run] : runners) {
        // One folder serves all options of a runner, so runFresh has to undo what a run changes:
        // the contents of full/ and out.m3u.
        const TempFolder t;
        makeFixture(t);
        const std::string tree = t / "tree";
        const Option options[] = {
            {"filter", 'f', "sound", {tree}},
            {"filter", 'f', "*.txt", {tree}},
            {"sort", 's', std::nullopt, {tree + "/sub", tree + "/b.wav"}},
            {"utf16", 'u', std::nullopt, {"-o", "-", tree + "/b.wav"}},
            {"names-only", 'n', std::nullopt, {tree}},
            {"null", '0', std::nullopt, {tree}},
            {"output", 'o', "-", {tree}},
            {"output", 'o', t / "out.m3u", {tree}},
            {"copy-to", 'c', t / "full", {tree}},
        };
        // Each run starts from an empty folder to copy to and no list file, and leaves
        // its outcome and list file.
        const auto runFresh = [&, run = run](const std::vector<std::string>& words) {
            // Also removes the b.wav from the fixture, whose different contents would make each
            // copy into full/ fail. Neither removal minds if there is nothing to remove.
            std::filesystem::remove_all(t / "full");
            std::filesystem::remove(t / "out.m3u");
            t.makeFolder("full");
            const Outcome outcome = run(words, Language::Japanese);
            // The list file is read right after the run, because the next call deletes it. The
            // comparison thus covers the file's bytes along with status and streams.
            return std::pair(outcome, readBytes(t / "out.m3u"));
        };
        for (const Option& option : options) {
            for (const Spelling& spelling : gnuForms(option.name, option.letter, option.value)) {
                // Spelled after the paths, which getopt_long puts last.
                std::vector<std::string> words = option.otherArguments;
                words.insert(words.end(), spelling.words.begin(), spelling.words.end());
                // Here the options come before the paths, the other way round from `words`, so
                // equal results also show that the place of the options does not matter.
                std::vector<std::string> meant = spelling.meaning;
                meant.insert(meant.end(), option.otherArguments.begin(),
                             option.otherArguments.end());
                std::string shown = runnerName;
                for (const std::string& word : words)
                    shown += " " + word;
                SCOPED_TRACE(shown);
                const auto spelled = runFresh(words);
                EXPECT_EQ(spelled, runFresh(meant));
                // Two runs that fail in the same way would also compare equal, so the success of
                // one of them is checked as well.
                EXPECT_EQ(spelled.first.status, 0) << spelled.first.err;
            }
        }
    }
}

// Every option as the help spells it, its letter too, with the values it takes named in its
// own entry, in both languages.
TEST(CommandLineTest, HelpNamesEveryOptionAndTheirLetters) {
    // The first string of each row is the option as the help spells it, and the rest are texts
    // that its entry has to contain. They stay the same in both languages, so one table serves
    // both.
    const std::vector<std::string> options[] = {
        {"-f, --filter=FILTER", "all", "sound", "movie", "image"},
        {"-s, --sort"},
        {"--base=DIR", "DIR"},
        {"--encoding=ENC", "utf-8", "utf-16", "shift_jis"},
        {"-u, --utf16", "--encoding=utf-16"},
        {"-n, --names-only"},
        {"-0, --null", "-o"},
        {"-o, --output=FILE"},
        {"-c, --copy-to=DIR"},
        {"--fat-names=HOW", "replace", "skip"},
        {"--number", "001"},
        {"--list-name=NAME"},
        {"--verify"},
        {"--help"},
        {"--version"},
    };
    for (const auto& [runnerName, run] : runners) {
        for (const Language language : {Language::Japanese, Language::English}) {
            SCOPED_TRACE(std::string(runnerName) +
                         (language == Language::English ? ", English" : ", Japanese"));
            const Outcome help = run({"--help"}, language);
            EXPECT_EQ(help.status, 0);
            for (const std::vector<std::string>& option : options) {
                // The blank at the end demands the complete spelling with something after it on
                // the same line. An option without a letter is indented by six blanks, of which
                // the last two match here.
                const std::size_t at = help.out.find("  " + option.front() + " ");
                // Has to end the test: with npos as its start, the substr below would throw.
                ASSERT_NE(at, std::string::npos) << option.front() << "\n" << help.out;
                // Its entry runs to the next line that names an option.
                const std::size_t next =
                    std::min(help.out.find("\n  -", at + 1), help.out.find("\n      -", at + 1));
                // For the last entry `next` is npos. The length is then larger than what remains,
                // and substr stops at the end of the text.
                const std::string entry = help.out.substr(at, next - at);
                for (std::size_t i = 1; i < option.size(); ++i)
                    EXPECT_NE(entry.find(option[i]), std::string::npos) << option[i] << " in\n"
                                                                        << entry;
            }
            // An abbreviated --help has to give the same outcome, text and status alike.
            EXPECT_EQ(run({"--he"}, language), help);
        }
        EXPECT_TRUE(run({"--help"}, Language::Japanese)
                        .out.starts_with("使い方: kandrel-cli [オプション]... パス...\n"));
        // The wrong option comes first and decides the outcome, although a request for help
        // follows it.
        EXPECT_EQ(run({"--bogus", "--help"}, Language::Japanese).status, 2);
    }
}

// Under any locale but a Japanese one or C, everything the program says is English.
TEST(CommandLineTest, EnglishUnderAnotherLocale) {
    for (const auto& [runnerName, run] : runners) {
        const TempFolder t;
        makeFixture(t);
        // Built inside the loop because the texts contain the path of this runner's folder. The
        // third case copies a file and therefore depends on withTimeNamed knowing the English
        // report as well.
        const std::pair<std::vector<std::string>, Outcome> cases[] = {
            {{"--sort=yes", t.path()},
             {2, "",
              "kandrel-cli: option '--sort' doesn't allow an argument\n"
              "Try 'kandrel-cli --help' for more information.\n"}},
            {{t / "gone.lst"}, {1, "", "kandrel-cli: Cannot open file " + t / "gone.lst" + "\n"}},
            {{"--copy-to=" + t / "to", "--fat-names=skip", t / "copies.m3u"},
             {1, "",
              "kandrel-cli: " + t / "copies.m3u" + ": entries whose file is not there: 1\n  " +
                  t / "gone.mp3\nkandrel-cli: " + t / "gone.mp3" +
                  ": file not found\nkandrel-cli: " +
                  t / "tree/sub: not a regular file\nkandrel-cli: " + t / "tree/b.wav" +
                  ": the same name comes earlier in the list\nkandrel-cli: 4 bytes copied in T\n"
                  "kandrel-cli: everything has been written out to the device\nkandrel-cli: 1 "
                  "copied, 0 already "
                  "there, 3 failed\n"}},
            {{"--version"},
             {0, "kandrel-cli (Kandrel) " KANDREL_VERSION "\nFile list maker\n", ""}},
        };
        for (const auto& [arguments, outcome] : cases) {
            SCOPED_TRACE(std::string(runnerName) + ": " + arguments.front());
            EXPECT_EQ(run(arguments, Language::English), outcome);
        }
        const Outcome help = run({"--help"}, Language::English);
        EXPECT_TRUE(help.out.starts_with("Usage: kandrel-cli [OPTION]... PATH...\n")) << help.out;
    }
}

TEST(CommandLineTest, AListInShiftJisLeavesOutTheNamesItCannotHoldAndSaysSo) {
    const TempFolder t;
    // Both files hold four bytes, and both are expected to be copied ("8 バイト", 2 files). CP932 has
    // 曲 but no é, so the second name is missing from the lists only, and that alone makes the
    // status 1.
    t.write("jp/曲.mp3", "song");
    t.write("jp/café.mp3", "cafe");
    const std::string song = CodePage::cp932().fromUtf16(u"曲") + ".mp3\r\n";
    std::ostringstream out, err;
    // Writes two lists in one run: car.m3u in the folder copied to, with bare names, and all.m3u
    // with full paths. Each leaves out café.mp3 and reports it separately, all.m3u first. The
    // Japanese messages rely on the language in force at this point.
    EXPECT_EQ(runCommandLine({"--copy-to=" + t.makeFolder("to"), "--list-name=car.m3u",
                              "--encoding=shift_jis", t / "jp", "-o", t / "all.m3u"},
                             out, err),
              1);
    EXPECT_EQ(readBytes(t / "to/car.m3u"), song);
    EXPECT_EQ(readBytes(t / "all.m3u"), t / "jp/" + song);
    const std::string cannot = "Shift_JIS では表せない文字を含んでいます\n";
    EXPECT_EQ(withTimeNamed(err.str()),
              "kandrel-cli: " + t / "jp/café.mp3" + ": " + t / "all.m3u" +
                  " には書き込みませんでした: " + cannot +
                  "kandrel-cli: café.mp3: car.m3u には書き込みませんでした: " + cannot +
                  copiedAndOnDevice("8 バイト") +
                  "kandrel-cli: 2 個をコピー、0 個は既にあり、0 個は失敗しました\n");
}

// `text` with the rates and times left of its progress lines, which differ from run to run,
// as "R" and "L".
std::string withRateAndTimeNamed(std::string text) {
    // The replacement contains the marker itself, which matters for where the search goes on. "4
    // バイト  4.0 kB/秒  残り 0:00" becomes "4 バイト  R/秒  残り L".
    const std::string marker = "/秒  残り ", named = "R/秒  残り L";
    for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at)) {
        const std::size_t rate = text.rfind("  ", at) + 2; // "4.0 kB" holds one space
        // Digits and colons after the marker are the time left. If the text ends with them this is
        // npos, and replace then cuts at the end of the text.
        const std::size_t end = text.find_first_not_of("0123456789:", at + marker.size());
        text.replace(rate, end - rate, named);
        // Goes on behind the inserted text. Since that holds the marker again, a search from the
        // old position would find it over and over and never end.
        at = rate + named.size();
    }
    return text;
}

// On a terminal a progress line rewrites itself (files, bytes, the rate and the time left),
// and each line that follows clears it and takes its place.
TEST(CommandLineTest, ATerminalSeesTheCopyProgress) {
    const TempFolder t;
    makeFixture(t);
    std::ostringstream out, err;
    // The last argument turns on the progress lines. runInProcess leaves it out, so its expected
    // texts have none.
    EXPECT_EQ(runCommandLine({"--copy-to=" + t / "to", "--fat-names=skip", t / "copies.m3u"}, out,
                             err, true),
              1);
    EXPECT_EQ(out.str(), "");
    // The two replacements touch different texts: first the rate and time left in progress lines,
    // then the duration in the final report.
    const std::string shown = withTimeNamed(withRateAndTimeNamed(err.str()));
    // The carriage return goes back to the start of the line and ESC [ K erases to its end, so a
    // message never stands behind the remains of a longer progress line.
    const std::string line = "\r\x1b[Kkandrel-cli: ";
    // The missing entries are named before any progress is shown, so that text has no erasing
    // prefix. Progress counts 1/1 and 4 bytes although the list has four entries: the missing
    // file, the folder and the repeated name are not part of the total.
    EXPECT_EQ(shown, missingFiles(t / "copies.m3u", {t / "gone.mp3"}) +
                         "\r  1/1 個  4 バイト / 4 バイト  R/秒  残り L\x1b[K" + line +
                         t / "gone.mp3" + ": ファイルが見つかりません\n" + line + t / "tree/sub" +
                         ": 通常のファイルではありません\n" + line + t / "tree/b.wav" +
                         ": 同じ名前のファイルがリストの前の方にあります\n"
                         "\r  転送先へ書き込んでいます…\x1b[K" +
                         line + "4 バイト を T でコピーしました。\n" + line +
                         "転送先への書き込みは終わっています。\n" + line +
                         "1 個をコピー、0 個は既にあり、3 個は失敗しました\n");
}

} // namespace
