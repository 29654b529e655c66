#include "list/ListEntry.h"

#include "platform/CodePage.h"
#include "support/TempFolder.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// The entry of `line`, the line itself when it stays as written.
std::string entryOf(std::string_view line, const std::string& listFolder) {
    return listEntry(line, listFolder).value_or(std::string(line));
}

TEST(ListEntryTest, AnEscapedNameIsTakenDecodedWhereOnlyThatNamesAFile) {
    TempFolder temp;
    const std::string name = inSystemCodePage("曲 1.mp3");
    temp.write("lists/" + name);
    temp.write("lists/100%25.ogg");
    temp.write("lists/100%.ogg");
    const std::string folder = temp / "lists/";
    // As players write names beside the list; on Windows the escapes' UTF-8 comes in the
    // code page.
    EXPECT_EQ(entryOf("%E6%9B%B2%201.mp3", folder), temp / ("lists/" + name));
    // The literal name wins.
    EXPECT_EQ(entryOf("100%25.ogg", folder), temp / "lists/100%25.ogg");
    EXPECT_EQ(entryOf("missing%20x.mp3", folder), temp / "lists/missing%20x.mp3");
}

TEST(ListEntryTest, FileUrisOfWindowsBecomeItsPaths) {
    const PathSyntax windows = PathSyntax::windows(CodePage::cp932());
    struct Case {
        std::string_view line;
        std::string entry;
    };
    const Case cases[] = {
        {"file:///C:/Music/%E6%9B%B2.mp3", "C:\\Music\\\x8B\xC8.mp3"},
        {"file://localhost/D:/a%20b.flac", "D:\\a b.flac"},
        // Bytes that are no UTF-8 stay as the URI gives them.
        {"file:///C:/M/caf%E9.wav", "C:\\M\\caf\xE9.wav"},
        {"file://server/share/a.mp3", "file://server/share/a.mp3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(listEntry(c.line, "C:\\lists\\", windows).value_or(std::string(c.line)), c.entry)
            << c.line;
}

#ifndef _WIN32
// Names of any bytes, "\" in names and file URIs as Linux has them.
TEST(ListEntryTest, LinesOfOtherProgramsNameTheirFiles) {
    TempFolder temp;
    for (const char* file : {"with space.flac", "#start.wav", "caf\xE9.wav", "a b,c.flac",
                             "sub/inner é.mp3", "lit\\eral.mp3", "a", "x.mp3"})
        temp.write(std::string("lists/") + file);
    temp.write("music/plain.mp3");
    const std::string lists = temp / "lists";
    std::string root = temp.path();
    std::replace(root.begin(), root.end(), '/', '\\');
    struct Case {
        std::string line, entry;
    };
    const Case cases[] = {
        {"with%20space.flac", lists + "/with space.flac"},
        {"%23start.wav", lists + "/#start.wav"},
        {"caf%E9.wav", lists + "/caf\xE9.wav"},
        {lists + "/with%20space.flac", lists + "/with space.flac"},
        // An escaped zero byte would name "a" where the file system reads it.
        {"a%00b.mp3", lists + "/a%00b.mp3"},
        // Windows' separators, but for a name that holds "\".
        {"sub\\inner é.mp3", lists + "/sub/inner é.mp3"},
        {"..\\music\\plain.mp3", lists + "/../music/plain.mp3"},
        {root + "\\music\\plain.mp3", temp / "music/plain.mp3"},
        {"lit\\eral.mp3", lists + "/lit\\eral.mp3"},
        {"sub\\missing.mp3", lists + "/sub\\missing.mp3"},
        {"file://" + lists + "/a%20b%2Cc.flac", lists + "/a b,c.flac"},
        {"file://localhost" + lists + "/%23start.wav", lists + "/#start.wav"},
        // Made relative to the list's folder before.
        {"file:" + lists + "/x.mp3", lists + "/x.mp3"},
        // Stay as written.
        {lists + "/x.mp3", lists + "/x.mp3"},
        {"file://elsewhere/x.mp3", "file://elsewhere/x.mp3"},
        {"http://radio.example/a%20b", "http://radio.example/a%20b"},
        {"#start.wav", "#start.wav"},
        {"C:\\Music\\a%20b.mp3", "C:\\Music\\a%20b.mp3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(entryOf(c.line, lists + "/"), c.entry) << c.line;
    // A location is never a comment.
    EXPECT_EQ(locationEntry("#start.wav", lists + "/"), lists + "/#start.wav");
}
#endif

} // namespace
