/*
 * Checks how a single line of a list is sorted into blank, comment, URL, file URI, absolute path
 * or relative path. The kind is found from the text and the path syntax alone, so each line is
 * tried under both POSIX and Windows rules on whatever system runs the test.
 */
#include "list/ListLine.h"

#include <gtest/gtest.h>

namespace {

TEST(ListLineTest, KindsOfLines) {
    const PathSyntax posix = PathSyntax::posix(CodePage::utf8());
    const PathSyntax windows = PathSyntax::windows(CodePage::cp932());
    struct Case {
        std::string_view line;
        ListLine onPosix, onWindows;
    };
    const Case cases[] = {
        {"", ListLine::Blank, ListLine::Blank},
        {" \t ", ListLine::Blank, ListLine::Blank},
        {"#EXTM3U", ListLine::Comment, ListLine::Comment},
        {"\t#EXTINF:215,AC/DC - Live", ListLine::Comment, ListLine::Comment},
        {"http://radio.example/stream", ListLine::Url, ListLine::Url},
        {"file:///music/a%20b.mp3", ListLine::FileUri, ListLine::FileUri},
        {"FILE://localhost/music/a.mp3", ListLine::FileUri, ListLine::FileUri},
        {"file:/music/a.mp3", ListLine::FileUri, ListLine::FileUri},
        {"file:a.mp3", ListLine::Relative, ListLine::Relative},
        {"rtsp+tcp://cam/1", ListLine::Url, ListLine::Url},
        {"/music/a.mp3", ListLine::Absolute, ListLine::Relative},
        {"\\music\\a.mp3", ListLine::Relative, ListLine::Absolute},
        {"C:\\Music\\a.mp3", ListLine::Absolute, ListLine::Absolute},
        {"c:/Music/a.mp3", ListLine::Absolute, ListLine::Absolute},
        {"\\\\server\\share\\a.mp3", ListLine::Absolute, ListLine::Absolute},
        {"C://x", ListLine::Absolute, ListLine::Absolute}, // a drive, not a scheme
        {"a.mp3", ListLine::Relative, ListLine::Relative},
        {"../b/a.mp3", ListLine::Relative, ListLine::Relative},
        {" a.mp3", ListLine::Relative, ListLine::Relative}, // a name may start with a blank
        {"a#1.mp3", ListLine::Relative, ListLine::Relative},
        {"1http://x", ListLine::Relative, ListLine::Relative},
        {"live/set://1.mp3", ListLine::Relative, ListLine::Relative}, // "://" after the start
        {"曲/ソ.mp3", ListLine::Relative, ListLine::Relative},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(listLineKind(c.line, posix), c.onPosix) << c.line;
        EXPECT_EQ(listLineKind(c.line, windows), c.onWindows) << c.line;
    }
}

} // namespace
