// The lines of a list that describe an entry (its title, a player's options) travel with it
// through every edit and save, and those that describe the list stay first, once.
#include "list/ListEditor.h"
#include "platform/CodePage.h"
#include "platform/Text.h"
#include "support/TempFolder.h"
#include "support/WrittenLines.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

class TitlesTest : public testing::Test {
protected:
    // Drops the list file `name` holding `lines`.
    void drop(const std::string& name, const Lines& lines) {
        editor.AddDropped({temp.write(name, linesToText(lines))});
    }
    Lines written() const { return writtenLines(list.items()); }

    TempFolder temp;
    PlainEntryList list;
    ListEditor editor{list};
};

TEST_F(TitlesTest, EachEditKeepsEveryTitleAboveItsOwnFile) {
    const std::string a = temp / "a.mp3", b = temp / "b.mp3", c = temp / "c.mp3";
    const Lines player = {
        "#EXTM3U", "#PLAYLIST:Mix",          "#EXTINF:215,Artist - B", "#EXTVLCOPT:start-time=5",
        "b.mp3",   "#EXTINF:180,Artist - A", "#EXTGRP:Rock",           "a.mp3",
        "c.mp3"};
    const Lines head = {"#EXTM3U", "#PLAYLIST:Mix"};
    const Lines withB = {"#EXTINF:215,Artist - B", "#EXTVLCOPT:start-time=5", b};
    const Lines withA = {"#EXTINF:180,Artist - A", "#EXTGRP:Rock", a};
    const auto lines = [](std::initializer_list<Lines> parts) {
        Lines all;
        for (const Lines& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const auto dropPlayer = [&] { drop("player.m3u", player); };
    const auto select = [&](int index) { list.setItemIndex(index); };
    struct Case {
        std::string name;
        std::function<void()> edit;
        Lines written;
    };
    const Case cases[] = {
        {"as read", dropPlayer, lines({head, withB, withA, {c}})},
        {"sorted",
         [&] {
             dropPlayer();
             editor.ToggleSorted();
         },
         lines({head, withA, withB, {c}})},
        {"dropped in sorted mode",
         [&] {
             editor.ToggleSorted();
             dropPlayer();
         },
         lines({head, withA, withB, {c}})},
        {"the first deleted",
         [&] {
             dropPlayer();
             select(0);
             editor.DeleteSelected();
         },
         lines({head, withA, {c}})},
        {"moved down",
         [&] {
             dropPlayer();
             select(0);
             editor.MoveDown();
         },
         lines({head, withA, withB, {c}})},
        {"moved up",
         [&] {
             dropPlayer();
             select(2);
             editor.MoveUp();
         },
         lines({head, withB, {c}, withA})},
        {"dropped twice",
         [&] {
             dropPlayer();
             dropPlayer();
         },
         lines({head, withB, withA, {c}, withB, withA, {c}})},
        {"after a list of its own",
         [&] {
             drop("first.m3u", {"#EXTM3U tvg-url=\"http://guide\"", "#EXTINF:1,C", "c.mp3"});
             dropPlayer();
         },
         // The head of both lists first, each line of it once.
         lines({{"#EXTM3U tvg-url=\"http://guide\"", "#PLAYLIST:Mix", "#EXTINF:1,C", c},
                withB,
                withA,
                {c}})},
    };
    for (const Case& c : cases) {
        editor.Clear();
        list.setSorted(false);
        c.edit();
        EXPECT_EQ(written(), c.written) << c.name;
    }
    // The list shows its entries: the lines that describe them are no entries of their own.
    editor.Clear();
    dropPlayer();
    EXPECT_EQ(list.items().lines(), (Lines{b, a, c}));
}

// A player's list, saved again, is the list it was, line for line and byte for byte.
TEST_F(TitlesTest, APlayersListSavedAgainKeepsEveryLine) {
    const std::string text = "#EXTM3U url-tvg=\"http://example.org/guide.xml\"\r\n"
                             " #EXTENC:UTF-8\r\n"
                             "\t#PLAYLIST:Mix\r\n"
                             "# made by hand\r\n"
                             "#EXTINF:215 tvg-id=\"b\" group-title=\"News\",Artist - B, live\r\n"
                             "#EXTVLCOPT:start-time=5\r\n"
                             "C:\\Music\\b.mp3\r\n"
                             "\r\n"
                             "#EXTALB:Album\r\n"
                             "#EXTART:Artist\r\n"
                             "  #EXTINF:180,Artist - A\r\n"
                             "C:\\Music\\a.mp3\r\n"
                             "#EXTGRP:Radio\r\n"
                             "http://radio.example/stream\r\n";
    editor.AddDropped({temp.write("player.m3u8", text)});
    EXPECT_EQ(list.items().count(), 5);
    editor.SaveList(temp / "again.m3u8", false, ListEncoding::Utf8);
    EXPECT_EQ(readBytes(temp / "again.m3u8"), text);
}

TEST_F(TitlesTest, PlsTitlesAndLengthsBecomeExtinf) {
    const std::string a = temp / "a.mp3", b = temp / "b.mp3", c = temp / "c.mp3";
    editor.AddDropped({temp.write("mix.pls", "[playlist]\nFile1=b.mp3\nTitle1=B\nLength1=215\n"
                                             "File2=a.mp3\nLength2=-1\nTitle2=A, live\n"
                                             "File3=c.mp3\nLength3=60\nNumberOfEntries=3\n")});
    EXPECT_EQ(written(),
              (Lines{"#EXTM3U", "#EXTINF:215,B", b, "#EXTINF:-1,A, live", a, "#EXTINF:60,", c}));
    editor.ToggleSorted();
    EXPECT_EQ(written(),
              (Lines{"#EXTM3U", "#EXTINF:-1,A, live", a, "#EXTINF:215,B", b, "#EXTINF:60,", c}));
    // A list without titles or lengths stays a plain one.
    editor.Clear();
    editor.AddDropped({temp.write("plain.pls", "[playlist]\nFile1=a.mp3\n")});
    EXPECT_EQ(written(), (Lines{a}));
}

#ifndef _WIN32
// Where the code page is UTF-8 and the list has no parser for XML on Windows.

TEST_F(TitlesTest, XspfTitlesCreatorsAndDurationsBecomeExtinf) {
    editor.AddDropped({temp.write(
        "mix.xspf", "<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\"><trackList>\n"
                    "<track><location>b.mp3</location><title>B</title><creator>Artist</creator>"
                    "<duration>215500</duration></track>\n"
                    "<track><title>夜明け</title><location>a.mp3</location></track>\n"
                    "<track><location>c.mp3</location><creator>Only</creator>"
                    "<duration>499</duration></track>\n"
                    "<track><location>d.mp3</location><title>Two\nlines</title></track>\n"
                    "<track><location>e.mp3</location></track>\n"
                    "</trackList></playlist>")});
    EXPECT_EQ(written(),
              (Lines{"#EXTM3U", "#EXTINF:216,Artist - B", temp / "b.mp3", "#EXTINF:-1,夜明け",
                     temp / "a.mp3", "#EXTINF:0,Only", temp / "c.mp3", "#EXTINF:-1,Two lines",
                     temp / "d.mp3", temp / "e.mp3"}));
}

std::string shiftJis(std::string_view utf8) {
    return CodePage::cp932().fromUtf16(CodePage::utf8().toUtf16(utf8));
}

// A file that Shift_JIS cannot name is left out with the lines that describe it; a title that
// it cannot hold is left out alone, and its file is written without it.
TEST_F(TitlesTest, AnEntryLeftOutTakesItsTitleAlong) {
    drop("mix.m3u", {"#EXTM3U", "#PLAYLIST:Björk", "#EXTENC:UTF-8", "#EXTINF:1,Björk", "Björk.mp3",
                     "#EXTINF:2,Café – Live", "b.mp3", "#EXTINF:3,夜明け", "曲.mp3"});
    const std::vector<ListEditor::LeftOutEntry> leftOut =
        editor.SaveList(temp / "car.m3u", false, ListEncoding::ShiftJis);
    EXPECT_EQ(leftOut, (std::vector<ListEditor::LeftOutEntry>{
                           {"#PLAYLIST:Björk", LeftOut::NotShiftJis},
                           {temp / "Björk.mp3", LeftOut::NotShiftJis},
                           {"#EXTINF:2,Café – Live", LeftOut::NotShiftJis}}));
    // "#EXTENC" would tell players the wrong form.
    EXPECT_EQ(
        readBytes(temp / "car.m3u"),
        shiftJis(linesToText({"#EXTM3U", temp / "b.mp3", "#EXTINF:3,夜明け", temp / "曲.mp3"})));
}
#endif

} // namespace
