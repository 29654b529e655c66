#include "list/PathPresence.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// Each answer is the file system's: the first path of a folder is looked up by itself, the
// next ones in its listing, which a file made afterwards is not in, also after another
// folder's.
TEST(PathPresenceTest, TellsWhatTheFileSystemHolds) {
    const TempFolder temp;
    temp.write("music/a.mp3");
    temp.makeFolder("music/album");
    struct Case {
        std::string path;
        bool there;
    };
    std::vector<Case> music = {
        {temp / "music/a.mp3", true},     {temp / "music/album", true},
        {temp / "music/none.mp3", false}, {temp / "music/album/..", true},
        {temp / "music/.", true},         {temp / "music/", true},
        {temp / "music/a.mp3/x", false},
    };
    // Names are found as the file system compares them.
#ifdef _WIN32
    music.push_back({temp / "music/A.MP3", true});
#else
    music.push_back({temp / "music/A.MP3", false});
    temp.makeLink("music/gone.mp3", temp / "nowhere");
    temp.makeLink("music/linked", temp / "music/album");
    music.push_back({temp / "music/gone.mp3", false});
    music.push_back({temp / "music/linked", true});
#endif
    const Case after[] = {
        {temp / "music/late.mp3", true},  {temp / "nowhere/a.mp3", false},
        {temp / "nowhere/b.mp3", false},  {temp / "music/a.mp3", true},
        {temp / "music/none.mp3", false},
    };
    PathPresence presence;
    for (const Case& c : music)
        EXPECT_EQ(presence.isThere(c.path), c.there) << c.path;
    temp.write("music/late.mp3");
    for (const Case& c : after)
        EXPECT_EQ(presence.isThere(c.path), c.there) << c.path << ", after";
}

} // namespace
