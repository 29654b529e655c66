// Lists as other programs write them (tests/list/data): the desktop's playlist library, a
// media player's M3U export, a music server's saved list, lists made by hand on Japanese
// Windows; each dropped, and written back as .m3u8 and read again.
#include "list/ListEditor.h"
#include "support/Process.h"
#include "support/TempFolder.h"
#include "support/WrittenLines.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

class ListsFromOtherProgramsTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* file :
             {"a b,c.flac", "sub/曲 é.mp3", "#start.wav", "100%.ogg", "with space.flac",
              "日本語の曲.mp3", "sub/表示.mp3", "plain.mp3", "caf\xE9.mp3"})
            temp.write(std::string("music/") + file);
    }

    // The fixture `name` copied into `folder` of the temporary folder, with "@DIR@" in it
    // standing for that folder's path.
    std::string fixture(const std::string& name, const std::string& folder) const {
        std::ifstream in(std::string(KANDREL_LIST_DATA) + "/" + name, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        std::string text = bytes.str();
        for (std::size_t at; (at = text.find("@DIR@")) != std::string::npos;)
            text.replace(at, 5, temp.path());
        return temp.write(folder + "/" + name, text);
    }

    // The list's lines as its list file would hold them.
    Lines dropped(const std::string& path) {
        list.items().clear();
        editor.AddDropped({path});
        return writtenLines(list.items());
    }

    TempFolder temp;
    PlainEntryList list;
    ListEditor editor{list};
};

TEST_F(ListsFromOtherProgramsTest, EachListGivesItsFiles) {
    const std::string music = temp / "music";
    const std::string fromLists = temp / "lists/../music";
    // Their titles, without lengths.
    const Lines totemFiles = {"#EXTM3U",        "#EXTINF:-1,A",          music + "/a b,c.flac",
                              "#EXTINF:-1,曲",  music + "/sub/曲 é.mp3", music + "/#start.wav",
                              "#EXTINF:-1,pct", music + "/100%.ogg"};
    struct Case {
        std::string fixture, folder;
        Lines entries;
    };
    const Case cases[] = {
        {"totem-beside.xspf", "music", totemFiles},
        {"totem-beside.pls", "music", totemFiles},
        {"totem-beside-dos.m3u",
         "music",
         {"#EXTM3U", "#EXTINF:,A", music + "/a b,c.flac", "#EXTINF:,曲", music + "/sub/曲 é.mp3",
          "#EXTINF:,pct", music + "/100%.ogg"}},
        {"totem-elsewhere.xspf", "other", totemFiles},
        // A name that is not UTF-8, beside the list: its own bytes.
        {"totem-not-utf8.xspf",
         "music",
         {"#EXTM3U", "#EXTINF:-1,a b,c.flac", music + "/a b,c.flac", "#EXTINF:-1,caf\uFFFD.mp3",
          music + "/caf\xE9.mp3", "#EXTINF:-1,曲 é.mp3", music + "/sub/曲 é.mp3"}},
        {"totem-elsewhere.pls", "other", totemFiles},
        {"player.m3u",
         "music",
         {"#EXTM3U", "#EXTINF:215,Artist - A", music + "/a b,c.flac", "#EXTINF:-1,Radio",
          "http://radio.example/stream", "#EXTINF:12,Start", music + "/#start.wav",
          "#EXTVLCOPT:start-time=5", "#EXTINF:30,Space", music + "/with space.flac"}},
        {"player.m3u8",
         "lists",
         {"#EXTM3U", "#EXTINF:215,アーティスト - 曲", music + "/sub/曲 é.mp3", "#EXTINF:180,夜明け",
          fromLists + "/日本語の曲.mp3"}},
        {"server.m3u",
         "other",
         {"#EXTM3U", "#PLAYLIST:Party", "#EXTINF:215,Artist - Plain", music + "/plain.mp3",
          "#EXTINF:100,Artist - 100%", music + "/100%.ogg"}},
        {"windows.m3u",
         "lists",
         {"#EXTM3U", "#EXTINF:180,夜明け", fromLists + "/日本語の曲.mp3",
          fromLists + "/sub/表示.mp3"}},
        {"windows.pls",
         "lists",
         {"#EXTM3U", "#EXTINF:180,夜明け", fromLists + "/日本語の曲.mp3", "#EXTINF:100,表示",
          fromLists + "/sub/表示.mp3"}},
    };
    for (const Case& c : cases) {
        const std::string path = fixture(c.fixture, c.folder);
        EXPECT_EQ(dropped(path), c.entries) << c.fixture;
        EXPECT_EQ(editor.FListPath, path);

        // Written as .m3u8 and read again, the list is the same.
        editor.SaveList(temp / "again.m3u8", false, ListEncoding::Utf16);
        EXPECT_EQ(dropped(temp / "again.m3u8"), c.entries) << c.fixture << " read again";
    }
}

TEST_F(ListsFromOtherProgramsTest, FilesThatOnlyLookLikeListsStayFiles) {
    editor.FListPath = "/lists/before.m3u";
    for (const std::string name : {"package.pls", "page.xspf"}) {
        const std::string path = fixture(name, "other");
        EXPECT_EQ(dropped(path), Lines{path});
        EXPECT_EQ(editor.FListPath, "/lists/before.m3u");
    }
}

// The library that the desktop's players save lists with, where it is installed.
TEST_F(ListsFromOtherProgramsTest, ListsThatTheDesktopsPlaylistLibrarySaves) {
    const Lines files = {temp / "music/a b,c.flac", temp / "music/sub/曲 é.mp3",
                         temp / "music/100%.ogg", temp / "music/caf\xE9.mp3",
                         temp / "music/#start.wav"};
    for (const std::string folder : {"music", "other"}) {
        std::vector<std::string> command = {KANDREL_TOTEM_SAVE, temp.makeFolder(folder)};
        command.insert(command.end(), files.begin(), files.end());
        const ProcessEnd saved = runProcess(command);
        if (saved.exitStatus == 77)
            GTEST_SKIP() << "Debian's gir1.2-totemplparser-1.0 is not installed";
        ASSERT_EQ(saved.exitStatus, 0) << saved.error;
        for (const char* name : {"list.pls", "list.xspf", "list.m3u", "list-dos.m3u"}) {
            Lines entries;
            for (const std::string& entry : dropped(temp / (folder + "/" + name))) {
                if (!entry.starts_with('#'))
                    entries.push_back(entry);
            }
            // Its M3U forms write "#start.wav" beside the list as it is: a comment to
            // every reader.
            Lines expected = files;
            if (std::string_view(name).ends_with(".m3u") && folder == "music")
                expected.pop_back();
            EXPECT_EQ(entries, expected) << folder << "/" << name;
        }
    }
}

} // namespace
