/*
 * Checks how a path is cut into its parts under two sets of rules, Windows with CP932 and POSIX
 * with UTF-8. Tables of paths with their expected parts run through one shared helper, so a new
 * case is just a new row. The last test covers the reverse step, ending a folder path in a
 * delimiter before something is joined to it.
 */
#include "platform/PathSyntax.h"

#include <gtest/gtest.h>

namespace {

const PathSyntax windows = PathSyntax::windows(CodePage::cp932());
const PathSyntax posix = PathSyntax::posix(CodePage::utf8());

// ソ and 表 in CP932: both end in the byte of "\".
const std::string so = "\x83\x5C";
const std::string hyo = "\x95\x5C";

struct Parts {
    std::string path;
    std::string name;
    // Keeps its closing delimiter, so in each row pathPart + name gives back the path, just as
    // withoutExtension + extension does.
    std::string pathPart;
    std::string extension;
    // The pathPart less its last delimiter, which stays where it is the root ("C:\", "/") or
    // follows another delimiter ("a\\").
    std::string directory;
    std::string withoutExtension;
    bool endsWithDelimiter;
};

void expectParts(const PathSyntax& syntax, const Parts& p) {
    // All rows fail on the same lines below, so the trace tells which path was at fault.
    SCOPED_TRACE(testing::PrintToString(p.path));
    EXPECT_EQ(syntax.namePart(p.path), p.name);
    EXPECT_EQ(syntax.pathPart(p.path), p.pathPart);
    EXPECT_EQ(syntax.extension(p.path), p.extension);
    EXPECT_EQ(syntax.directory(p.path), p.directory);
    EXPECT_EQ(syntax.withoutExtension(p.path), p.withoutExtension);
    EXPECT_EQ(syntax.endsWithDelimiter(p.path), p.endsWithDelimiter);
}

TEST(PathSyntaxTest, WindowsPathsInCp932) {
    // The extension runs from the last dot of the name alone: "C:\a.b\c" has none, ".cfg" is all
    // extension and "name." has ".". A bare "C:" counts as a path part but does not end with a
    // delimiter.
    const Parts cases[] = {
        {"C:\\Music\\Album\\a.mp3", "a.mp3", "C:\\Music\\Album\\", ".mp3", "C:\\Music\\Album",
         "C:\\Music\\Album\\a", false},
        {"C:\\Music\\Album", "Album", "C:\\Music\\", "", "C:\\Music", "C:\\Music\\Album", false},
        {"C:\\Music", "Music", "C:\\", "", "C:\\", "C:\\Music", false},
        {"C:\\", "", "C:\\", "", "C:\\", "C:\\", true},
        {"C:a.wav", "a.wav", "C:", ".wav", "C:", "C:a", false},
        {"C:", "", "C:", "", "C:", "C:", false},
        {"\\a", "a", "\\", "", "\\", "\\a", false},
        {"\\\\server\\share", "share", "\\\\server\\", "", "\\\\server", "\\\\server\\share",
         false},
        {"a\\\\b", "b", "a\\\\", "", "a\\\\", "a\\\\b", false},
        {"D:\\Music\\Song.Title.mp3", "Song.Title.mp3", "D:\\Music\\", ".mp3", "D:\\Music",
         "D:\\Music\\Song.Title", false},
        {"archive.tar.gz", "archive.tar.gz", "", ".gz", "", "archive.tar", false},
        {"C:\\x\\.cfg", ".cfg", "C:\\x\\", ".cfg", "C:\\x", "C:\\x\\", false},
        {"name.", "name.", "", ".", "", "name", false},
        {"C:\\a.b\\c", "c", "C:\\a.b\\", "", "C:\\a.b", "C:\\a.b\\c", false},
        {"", "", "", "", "", "", false},
        // The second byte of ソ and 表 is never a delimiter.
        {"C:\\" + so, so, "C:\\", "", "C:\\", "C:\\" + so, false},
        {"C:\\" + hyo + "\\" + so + ".mp3", so + ".mp3", "C:\\" + hyo + "\\", ".mp3", "C:\\" + hyo,
         "C:\\" + hyo + "\\" + so, false},
        {so + "\\x", "x", so + "\\", "", so, so + "\\x", false},
        {"C:\\" + hyo + "\\", "", "C:\\" + hyo + "\\", "", "C:\\" + hyo, "C:\\" + hyo + "\\", true},
    };
    for (const Parts& p : cases)
        expectParts(windows, p);
}

TEST(PathSyntaxTest, PosixPaths) {
    // Only "/" divides here, so "C:\a.mp3" is one name with an empty path part.
    const Parts cases[] = {
        {"/music/a.MP3", "a.MP3", "/music/", ".MP3", "/music", "/music/a", false},
        {"/music", "music", "/", "", "/", "/music", false},
        {"/", "", "/", "", "/", "/", true},
        {"/media/usb/", "", "/media/usb/", "", "/media/usb", "/media/usb/", true},
        {"C:\\a.mp3", "C:\\a.mp3", "", ".mp3", "", "C:\\a", false},
        {"a:b", "a:b", "", "", "", "a:b", false},
        {"/home/u/.profile", ".profile", "/home/u/", ".profile", "/home/u", "/home/u/", false},
        {"/x/Disc.1/t", "t", "/x/Disc.1/", "", "/x/Disc.1", "/x/Disc.1/t", false},
        {"/音楽/曲.wav", "曲.wav", "/音楽/", ".wav", "/音楽", "/音楽/曲", false},
    };
    for (const Parts& p : cases)
        expectParts(posix, p);
}

TEST(PathSyntaxTest, TrailingDelimiterIsAddedOnce) {
    EXPECT_EQ(posix.withTrailingDelimiter("/a"), "/a/");
    EXPECT_EQ(posix.withTrailingDelimiter("/"), "/");
    // The text already ends in byte 5C, but as the second half of ソ, so a real delimiter must
    // still be added.
    EXPECT_EQ(windows.withTrailingDelimiter("C:\\" + so), "C:\\" + so + "\\");
    EXPECT_EQ(windows.withTrailingDelimiter("C:\\"), "C:\\");
}

} // namespace
