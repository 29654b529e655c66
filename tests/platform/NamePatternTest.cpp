#include "platform/NamePattern.h"

#include "platform/FolderListing.h"
#include "platform/FolderSearch.h"
#include "support/CurrentFolderScope.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    std::string name, pattern;
    bool matches;
};

template <std::size_t N> void expectMatches(const Case (&cases)[N], const CodePage& codePage) {
    for (const Case& c : cases) {
        EXPECT_EQ(matchesNamePattern(c.name, c.pattern, codePage), c.matches)
            << testing::PrintToString(c.name) << " against " << testing::PrintToString(c.pattern);
    }
}

TEST(NamePatternTest, WildcardsAndCaseInUtf8) {
    const Case cases[] = {
        {"song.mp3", "*.mp3", true},
        {"Song.MP3", "*.mp3", true},
        {"song.mp3x", "*.mp3", false}, // no short name "SONG~1.MP3" to match through
        {"page.html", "*.htm", false},
        {"abcabd", "*abd", true}, // the star gives back what the rest needs
        {"mississippi", "m*iss*ppi", true},
        {"mississippi", "m*iss*ppix", false},
        {"a.mp3", "?.mp3", true},
        {"ab.mp3", "?.mp3", false},
        {".mp3", "?.mp3", false},
        {"音.mp3", "?.mp3", true}, // one character of three bytes
        {"音楽.mp3", "?.mp3", false},
        {"\xFF.bin", "?.bin", true}, // a byte that is no character still counts as one
        {"\xFF.bin", "\xFF.BIN", true},
        {"\xFE.bin", "\xFF.bin", false}, // unreadable bytes equal only themselves
        {"Ärger.txt", "ä*", true},
        {"ＡＢ.txt", "ａｂ.txt", true},
        {"AB.txt", "ａｂ.txt", false}, // width is not case
        {"\u212A.txt", "k.txt", true}, // the Kelvin sign folds to "k"
        {"[a]", "[a]", true},
        {"a", "[a]", false},
        {" e.wav", " *.wav", true}, // blanks are part of the pattern
        {"e.wav", " *.wav", false},
        {".profile", "*", true},
        {"x", "", false},
    };
    expectMatches(cases, CodePage::utf8());
}

TEST(NamePatternTest, FinalDotsAndDotStars) {
    const Case cases[] = {
        {"readme", "*.*", true},
        {"a.b.c", "*.*", true},
        {".profile", "*.*", true},
        {"song", "song.*", true},
        {"song.mp3", "song.*", true},
        {"songs", "song.*", false},
        {".profile", ".*", true},
        {"profile", ".*", false},
        {"README", "*.", true},
        {"a.txt", "*.", false},
        {".profile", "*.", false},
        {"readme", "readme.", true},
        {"readme", "readme..", true},
        {"readme.", "readme.", false},
        {"a.b", "a.b.", false}, // a name without an extension has no dot
        {"x", ".", false},
    };
    expectMatches(cases, CodePage::utf8());
}

TEST(NamePatternTest, DoubleByteCharactersInCp932) {
    const std::string so = "\x83\x5C"; // ソ: its second byte is "\"
    const std::string a = "\x83\x41";  // ア: its second byte is "A"
    const Case cases[] = {
        {so + ".mp3", "?.mp3", true},
        {a + ".mp3", "?.mp3", true},
        {a + a + ".mp3", "?.mp3", false},
        {a + a + ".mp3", "??.mp3", true},
        {"x" + so, "X?", true},
        {a, "\x83\x61", false},                 // ピ: a second byte is not a letter to fold
        {"\x82\x60.TXT", "\x82\x81.txt", true}, // full-width Ａ and ａ
        {"\x82\x60", "a", false},
        {so + ".wav", "*.*", true},
        {so, "*.", true},
    };
    expectMatches(cases, CodePage::cp932());
}

std::vector<std::string> namesOf(const std::optional<std::vector<FolderEntry>>& entries) {
    std::vector<std::string> names;
    for (const FolderEntry& entry : entries.value())
        names.push_back(entry.name + (entry.isFolder ? "/" : ""));
    return names;
}

TEST(NamePatternTest, ListsTheMatchingEntriesInFolderOrder) {
    TempFolder temp;
    for (const char* name : {"b.mp3", "A.MP3", ".hidden.mp3", "c.wav", "音.mp3"})
        temp.write(name);
    temp.makeFolder("d.mp3");
#ifdef _WIN32
    temp.makeFolder("e.mp3"); // links need a privilege on Windows
#else
    temp.makeLink("e.mp3", temp / "d.mp3");
#endif
    EXPECT_EQ(
        namesOf(listMatching(temp / "*.mp3")),
        (std::vector<std::string>{".hidden.mp3", "A.MP3", "b.mp3", "d.mp3/", "e.mp3/", "音.mp3"}));
    const auto listing = listFolder(temp.path());
    std::vector<FolderEntry> everything;
    for (const FolderListing::Entry& entry : listing->entries)
        everything.push_back({std::string(listing->name(entry)), entry.isFolder});
    EXPECT_EQ(namesOf(listMatching(temp / "*")), namesOf(everything));
    EXPECT_EQ(namesOf(listMatching(temp / "?.WAV")), (std::vector<std::string>{"c.wav"}));
}

TEST(NamePatternTest, NothingWhenNothingMatchesOrTheFolderCannotBeRead) {
    TempFolder temp;
    const std::string file = temp.write("a.mp3");
    EXPECT_FALSE(listMatching(temp / "*.wav"));
    EXPECT_FALSE(listMatching(temp / "missing/*"));
    EXPECT_FALSE(listMatching(file + "/*"));
    EXPECT_FALSE(listMatching(temp.path() + "/")); // an empty pattern
}

TEST(NamePatternTest, APatternWithoutAFolderSearchesTheCurrentOne) {
    TempFolder temp;
    temp.write("here.mp3");
    const CurrentFolderScope inTemp(temp.path());
    EXPECT_EQ(namesOf(listMatching("*.mp3")), (std::vector<std::string>{"here.mp3"}));
}

} // namespace
