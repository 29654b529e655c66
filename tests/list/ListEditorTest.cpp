/*
 * Checks how an editor fills, filters, reorders and saves a list of files that it is given.
 * RefreshFilter or SetMask sets the masks, AddDropped takes in paths, and the outcome is read from
 * the list's lines. The masks apply to files found by walking folders; files dropped singly and
 * the lines of list files come in whatever the filter. FListPath follows the last path taken in or
 * saved, and SavePreset later derives its proposal from it. Tests of mere names and masks fix the
 * path syntax, so they expect the same on every platform.
 */
#include "list/ListEditor.h"

#include "list/FileFilter.h"
#include "platform/CodePage.h"
#include "platform/FileErrors.h"
#include "support/TempFolder.h"

#include <atomic>
#include <cerrno>
#include <stop_token>

#include <gtest/gtest.h>

#ifndef _WIN32
#include "support/Process.h"

#include <sys/stat.h>
#endif

namespace {

using Lines = std::vector<std::string>;

// The positions RefreshFilter takes as its index; with -1 the text given beside it is the filter.
enum Filter { allFiles = 0, soundFiles = 1, movieFiles = 2, imageFiles = 3 };

class ListEditorTest : public testing::Test {
protected:
    // Takes in `paths` as a drop with the filter box showing `filter`.
    void drop(const Lines& paths, int filter = allFiles) {
        // The filter must be set before the paths are taken in, as the walk uses the masks it
        // leaves in the editor. The empty text does not matter here, since the index alone picks
        // the filter.
        editor.RefreshFilter(filter, "");
        editor.AddDropped(paths);
    }
    // Returns a copy, so a result stays as it was when the list changes afterwards.
    Lines entries() const { return list.items().lines(); }

    TempFolder temp;
    // Declared before the editor, which is constructed from it and must not outlive it.
    PlainEntryList list;
    ListEditor editor{list};
};

TEST_F(ListEditorTest, RefreshFilterFollowsTheFilterBox) {
    const std::string restrict = inSystemCodePage("リストする拡張子を制限できます。");
    const std::string sound(filterMask(FileFilter::Sound));
    const std::string movie(filterMask(FileFilter::Movie));
    const std::string image(filterMask(FileFilter::Image));
    struct Step {
        int index;
        std::string edit;
        // Without a value, RefreshFilter is expected to return nothing, which happens for an index
        // that has no filter.
        std::optional<std::string> hint;
        std::string mask;
        std::optional<std::size_t> maskEntries; // a typed text's
    };
    // One editor through a sequence of drops: the state carries over.
    const Step steps[] = {
        {-1, "", restrict, "*.*", 1}, // an empty box: every file
        {1, "サウンドファイル", sound, sound, std::nullopt},
        {-1, "*.txt", "*.txt", "*.txt", 1}, // typed masks are the filter
        {-1, "*.flac; *.MP3;", "*.flac; *.MP3;", "*.flac; *.MP3;", 2},
        {-1, " ;; ", restrict, "*.*", 1},                     // no mask at all is an empty box
        {-1, "mp3 .FLAC", "*.mp3;*.FLAC", "*.mp3;*.FLAC", 2}, // extensions
        {2, "ムービーファイル", movie, movie, std::nullopt},
        {3, "画像ファイル", image, image, std::nullopt},
        {7, "", std::nullopt, image, std::nullopt}, // no filter there: the last one stays
        {0, "すべてのファイル", restrict, "*.*", 1},
    };
    // The order of the steps matters: index 7 expects the image masks only because the step before
    // it chose them.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.index);
        EXPECT_EQ(editor.RefreshFilter(step.index, step.edit), step.hint);
        EXPECT_EQ(editor.FMask, step.mask);
        // The number of masks is left open for the sound, movie and image filters, so adding a
        // format to them does not break this test.
        if (step.maskEntries) {
            EXPECT_EQ(editor.FMaskList.count(), static_cast<int>(*step.maskEntries));
        }
        // A final ";" gives no empty mask.
        for (int i = 0; i < editor.FMaskList.count(); ++i)
            EXPECT_FALSE(editor.FMaskList[i].empty()) << i;
    }
}

// Each hint still begins with the extensions the filter always had, in their order.
TEST_F(ListEditorTest, TodaysFormatsFollowTheLongStandingExtensions) {
    // The closing ";" makes sure that the last extension is compared whole: "*.wma;" does not
    // accept a list that goes on with a longer extension there.
    const std::pair<int, std::string> longStanding[] = {
        {soundFiles, "*.wav;*.mp3;*.mid;*.midi;*.wma;"},
        {movieFiles, "*.mpg;*.mpeg;*.avi;*.mov;*.dat;*.wmv;*.mp2;*.mpe;"},
        {imageFiles, "*.bmp;*.jpg;*.jpeg;*.gif;*.png;*.psp;*.psd;*.ai;"},
    };
    // The result may be dereferenced, as each of these three indexes gives a hint.
    for (const auto& [filter, start] : longStanding)
        EXPECT_TRUE(editor.RefreshFilter(filter, "")->starts_with(start)) << start;
}

TEST_F(ListEditorTest, AMaskOfItsOwnIsReadAsTheFilterBoxMasksAre) {
    editor.SetMask("*.flac;*.MP3");
    EXPECT_EQ(editor.FMask, "*.flac;*.MP3");
    EXPECT_EQ(editor.FilterHits("/m/a.FLAC"), 1);
    EXPECT_EQ(editor.FilterHits("/m/a.mp3"), 1);
    EXPECT_EQ(editor.FilterHits("/m/a.wav"), 0);
    // One "*.*" among the masks is enough to let every file through, and an empty text acts like
    // it.
    editor.SetMask("*.*;*.mp3");
    EXPECT_EQ(editor.FilterHits("/m/a.wav"), 1);
    editor.SetMask("");
    EXPECT_EQ(editor.FilterHits("/m/a.wav"), 1);
}

TEST_F(ListEditorTest, FilterHits) {
    struct Case {
        int filter;
        std::string path;
        int hits;
        // What FExtKey holds after the call: "*" and the last extension in its written case, so
        // "archive.tar.gz" gives "*.gz". A name without a dot gives "*" alone, even when its
        // folder has one, as in "/m.wav/noext".
        std::string extKey;
    };
    const Case cases[] = {
        {soundFiles, "/m/a.MP3", 1, "*.MP3"},      {soundFiles, "/m/a.midi", 1, "*.midi"},
        {soundFiles, "/m/a.txt", 0, "*.txt"},      {soundFiles, "/m/a.Flac", 1, "*.Flac"},
        {soundFiles, "/m/a.opus", 1, "*.opus"},    {movieFiles, "/v/clip.mkv", 1, "*.mkv"},
        {movieFiles, "/v/clip.WebM", 1, "*.WebM"}, {imageFiles, "/p/photo.heic", 1, "*.heic"},
        {soundFiles, "/m/noext", 0, "*"},          {soundFiles, "/m.wav/noext", 0, "*"},
        {imageFiles, "/p/photo.JPG", 1, "*.JPG"},  {imageFiles, "/p/archive.tar.gz", 0, "*.gz"},
        {movieFiles, "/v/clip.MPE", 1, "*.MPE"},   {allFiles, "/x/noext", 1, "*"},
        {allFiles, "/x/.hidden", 1, "*.hidden"},
    };
    // Uses Linux paths on every platform, since the cases are written with "/" and no file needs
    // to exist.
    ListEditor posixEditor(list, PathSyntax::posix(CodePage::utf8()));
    for (const Case& c : cases) {
        posixEditor.RefreshFilter(c.filter, "");
        EXPECT_EQ(posixEditor.FilterHits(c.path), c.hits) << c.path;
        // Read after FilterHits, which fills it whether or not the file passes the filter.
        EXPECT_EQ(posixEditor.FExtKey, c.extKey);
    }
}

// Typed text without a wildcard names extensions, and walks take it so.
TEST_F(ListEditorTest, TypedExtensionsLetTheirFilesThrough) {
    struct Case {
        std::string typed, path;
        int hits;
    };
    // "MP3 FLAC" becomes "*.MP3;*.FLAC", so a file named just "mp3" does not pass, nor does
    // "a.mp3.part", which ends differently. In "mp3;/music" the part with a folder lets nothing
    // through while the other still works.
    const Case cases[] = {
        {"MP3 FLAC", "/m/a.mp3", 1},      {"MP3 FLAC", "/m/b.Flac", 1},
        {"MP3 FLAC", "/m/mp3", 0},        {"MP3 FLAC", "/m/a.mp3.part", 0},
        {".opus", "/m/a.opus", 1},        {"tar.gz", "/m/x.tar.gz", 1},
        {"\"my ext\"", "/m/a.my ext", 1}, {"\"my ext\"", "/m/a.ext", 0},
        {"mp3;/music", "/m/a.mp3", 1},    {"mp3;/music", "/m/a.music", 0},
    };
    ListEditor posixEditor(list, PathSyntax::posix(CodePage::utf8()));
    for (const Case& c : cases) {
        posixEditor.RefreshFilter(-1, c.typed);
        EXPECT_EQ(posixEditor.FilterHits(c.path), c.hits) << c.typed << " " << c.path;
    }
}

// Masks are taken as the shell's folder search takes them, on the whole name; a file is
// listed once however many of them let it through.
TEST_F(ListEditorTest, MasksMatchWholeNamesAndListAFileOnce) {
    struct Case {
        std::string mask, path;
        int hits;
    };
    // In the first case both masks fit "a.mp3" and the result is still 1, so a walk would not list
    // it twice. A mask ending in a bare dot, "*.", fits names without an extension. The unquoted
    // "a b*" is read as "a" and "b*", and the second one lets "b.mp3" through.
    const Case cases[] = {
        {"*.mp3;*.MP3", "/m/a.mp3", 1},
        {"*.mp3;*.*", "/m/a.wav", 1},
        {"*", "/m/noext", 1},
        {"*", "/m/.hidden", 1},
        {"f0*", "/m/f01.wav", 1},
        {"f0*", "/m/F0", 1},
        {"f0*", "/m/af0.wav", 0},
        {"f0*", "/f0/a.wav", 0}, // the folder is no name
        {"track??.*", "/m/track01.flac", 1},
        {"track??.*", "/m/track1.flac", 0},
        {"*.tar.gz", "/m/x.tar.gz", 1},
        {"*.gz", "/m/x.tar.gz", 1},
        {"*.", "/m/README", 1},
        {"*.", "/m/a.txt", 0},
        {"*.mp3", "/m/.mp3", 1},
        {"*.mp3", "/m/a.mp3.part", 0},
        {"*.mp", "/m/a.mp3", 0},
        {"a b*", "/m/b.mp3", 1}, // blanks part masks
        {"\"a b*\"", "/m/a b.mp3", 1},
    };
    ListEditor posixEditor(list, PathSyntax::posix(CodePage::utf8()));
    for (const Case& c : cases) {
        posixEditor.SetMask(c.mask);
        EXPECT_EQ(posixEditor.FilterHits(c.path), c.hits) << c.mask << " " << c.path;
    }
}

TEST_F(ListEditorTest, CountText) {
    EXPECT_EQ(editor.CountText(), inSystemCodePage("リスト 0"));
    // Twelve equal entries count as twelve: duplicates are not merged.
    for (int i = 0; i < 12; ++i)
        list.items().append("x");
    EXPECT_EQ(editor.CountText(), inSystemCodePage("リスト 12"));
}

TEST_F(ListEditorTest, AFolderWalkAddsFilteredFilesDepthFirstInNameOrder) {
    temp.write("music/b.wav");
    temp.write("music/sub/b.MID");
    temp.write("music/sub/c.txt");
    temp.write("music/A.mp3");
    temp.write("music/.hidden.mp3");
    temp.write("music/Sub2/deep/er/d.wma");
    temp.write("music/Disc.1/e.mp3");
    temp.write("music/noext");
    temp.makeFolder("music/empty");
    const std::string music = temp / "music";

    // Names compare without regard to case, which puts "A.mp3" before "b.wav" and "sub" before
    // "Sub2". The files of a folder come before those of its subfolders, so "b.wav" precedes
    // "Disc.1/e.mp3". The files "c.txt" and "noext" do not pass the sound filter, and the empty
    // folder adds nothing.
    drop({music}, soundFiles);
    EXPECT_EQ(entries(), (Lines{temp / "music/.hidden.mp3", temp / "music/A.mp3",
                                temp / "music/b.wav", temp / "music/Disc.1/e.mp3",
                                temp / "music/sub/b.MID", temp / "music/Sub2/deep/er/d.wma"}));
    EXPECT_EQ(editor.FListPath, music);

    list.items().clear();
    // The same tree given with a closing delimiter and without a filter: all eight files come in.
    // With "noext" now in fourth place, "sub/b.MID" moves to index 5.
    drop({temp / "music/"}, allFiles);
    EXPECT_EQ(entries().size(), 8u);
    EXPECT_EQ(entries()[5], temp / "music/sub/b.MID"); // a doubled delimiter never appears
}

TEST_F(ListEditorTest, DroppedPathsAreTakenInByKind) {
    const std::string single = temp.write("a.MP3");
    const std::string noExtension = temp.write("README");
    const std::string folder = temp.makeFolder("Disc.1");
    temp.write("Disc.1/t.txt");
    // The extension is recognised in capitals too. The blank line in the middle becomes an empty
    // entry, while the line end that closes the file adds none.
    const std::string listFile = temp.write("List.M3U", "x.mp3\r\n\r\ny.wav\r\n");
    const std::string lstFile = temp.write("old.lst", "z.mid\n");
    // A folder named like a list file, to show that it is walked and not read as a list.
    const std::string listFolder = temp.makeFolder("folder.m3u");
    temp.write("folder.m3u/inside.mp3");

    // None of these files is an image, so the filter tells the kinds apart: the single files and
    // the lines of the lists come in, while "t.txt" and "inside.mp3", found by walking, do not. A
    // path dropped twice is listed twice.
    drop({single, noExtension, folder, listFile, lstFile, single, listFolder}, imageFiles);
    EXPECT_EQ(entries(), (Lines{single, noExtension, temp / "x.mp3", "", temp / "y.wav",
                                temp / "z.mid", single}));
    // The last path counts even though nothing came in from it.
    EXPECT_EQ(editor.FListPath, listFolder);
}

TEST_F(ListEditorTest, RelativeEntriesOfAListFileAreTakenFromItsFolder) {
    struct Case {
        std::string line, entry;
    };
    temp.makeFolder("lists");
    // A relative line gets the folder of the list file in front and loses a leading "./".
    // Comments, blank lines, URLs, and paths with a drive or a server are no relative paths and
    // must come through unchanged.
    const Case cases[] = {
        {"song.mp3", temp / "lists/song.mp3"},
        {"sub/b.mp3", temp / "lists/sub/b.mp3"},
        {"./c.mp3", temp / "lists/c.mp3"},
        {"Music\\d.mp3", temp / "lists/Music\\d.mp3"},
        {" lead.mp3", temp / "lists/ lead.mp3"},
#ifndef _WIN32
        {"../up.mp3", temp / "lists/../up.mp3"}, // as links would have it; Windows drops both
        {"/abs/e.mp3", "/abs/e.mp3"},
#endif
        // Everything else stays exactly as written.
        {"", ""},
        {"  \t", "  \t"},
        {"#", "#"},
        {"\t# AC/DC - Live", "\t# AC/DC - Live"},
        {"http://radio.example/stream", "http://radio.example/stream"},
        {"C:\\Music\\f.mp3", "C:\\Music\\f.mp3"},
        {"c:/Music/g.mp3", "c:/Music/g.mp3"},
        {"\\\\server\\h.mp3", "\\\\server\\h.mp3"},
    };
    std::string text;
    Lines expected;
    for (const Case& c : cases) {
        text += c.line + "\r\n";
        expected.push_back(c.entry);
    }
    // Wherever the current folder is, and from either kind of list file.
    drop({temp.write("lists/party.m3u", text), temp.write("lists/party.lst", text)});
    // The drop holds two list files with the same text, one for each extension, so the expected
    // entries appear twice in a row.
    Lines twice = expected;
    twice.insert(twice.end(), expected.begin(), expected.end());
    EXPECT_EQ(entries(), twice);
}

#ifndef _WIN32
// The entries of a list that name local paths where no file is are told, the first five named,
// and taken in all the same; from another folder given, its relative lines find their files.
TEST_F(ListEditorTest, EntriesWithoutTheirFilesAreToldAndAnotherFolderCanFindThem) {
    temp.write("lists/here.mp3");
    temp.makeFolder("lists/album");
    // The link itself exists but its target does not, and such an entry is to be told as missing.
    temp.makeLink("lists/dangling.mp3", temp / "nowhere");
    temp.write("music/gone.mp3");
    temp.write("music/sub/gone.mp3");
    const std::string uri = "file://" + temp / "lists/uri.mp3";
    const std::string lines = "#EXTM3U\r\n#EXTINF:1,A\r\nhere.mp3\r\ngone.mp3\r\nalbum\r\n"
                              "sub/gone.mp3\r\n\r\nhttp://radio.example/stream\r\n"
                              "file://host/x.mp3\r\n" +
                              uri + "\r\n/nowhere/abs.mp3\r\ndangling.mp3\r\nC:\\Music\\w.mp3\r\n";
    const std::string server = temp.write("lists/server.m3u", lines);
    const std::string absolute = temp.write("lists/absolute.m3u", "/nowhere/abs.mp3\r\n");
    const std::string whole = temp.write("lists/whole.m3u", "here.mp3\r\nalbum\r\n");
    std::vector<std::pair<std::string, MissingFiles>> told;
    // Within this callback "list" is the path of the list file and hides the fixture's entry list.
    editor.setMissingFilesReport([&](const std::string& list, const MissingFiles& missing) {
        told.emplace_back(list, missing);
    });
    struct Case {
        std::string list, base;
        std::optional<MissingFiles> told; // none when nothing is told
        int entries;
    };
    // From the list's own folder, five missing files are named up to "dangling.mp3"; the sixth,
    // counted only, is the drive path on the last line. The folder "album" exists and so is not
    // missing. With "music" as the base, "gone.mp3" and "sub/gone.mp3" are found, but "here.mp3"
    // and "album" are missing instead, which makes six again. The URI and the absolute path are
    // the same from either base.
    const Case cases[] = {
        {server, "",
         MissingFiles{6,
                      {temp / "lists/gone.mp3", temp / "lists/sub/gone.mp3", temp / "lists/uri.mp3",
                       "/nowhere/abs.mp3", temp / "lists/dangling.mp3"},
                      true},
         11},
        // Every relative line counts from there, those that had their file too.
        {server, temp / "music",
         MissingFiles{6,
                      {temp / "music/here.mp3", temp / "music/album", temp / "lists/uri.mp3",
                       "/nowhere/abs.mp3", temp / "music/dangling.mp3"},
                      true},
         11},
        {absolute, "", MissingFiles{1, {"/nowhere/abs.mp3"}, false}, 1},
        {whole, "", std::nullopt, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list + " from " + c.base);
        // One editor serves all cases, so reports and entries of the case before must go first.
        // The base is set every time for the same reason; an empty one means the folder of the
        // list file.
        told.clear();
        list.items().clear();
        editor.setListBase(c.base);
        drop({c.list});
        if (c.told)
            EXPECT_EQ(told, (std::vector{std::pair(c.list, *c.told)}));
        else
            EXPECT_TRUE(told.empty());
        EXPECT_EQ(list.items().count(), c.entries) << "taken in all the same";
    }
}
#endif

TEST_F(ListEditorTest, AnUnreadableListFileStopsTheDrop) {
    const std::string before = temp.write("before.wav");
    const std::string missing = temp / "gone.m3u";
    const std::string after = temp.write("after.wav");
    try {
        drop({before, missing, after});
        // Reached only if the drop did not throw.
        FAIL();
    } catch (const EFOpenError& error) {
        EXPECT_EQ(std::string(error.what()),
                  inSystemCodePage("ファイル " + missing + " は開けません"));
    }
    // What came in before the error stays, and the path after the missing list is never taken in.
    EXPECT_EQ(entries(), (Lines{before}));
    // The path is recorded before the file is opened, so it names the list that failed.
    EXPECT_EQ(editor.FListPath, missing);
}

// A names-only list written beside the files reads back as their full paths.
TEST_F(ListEditorTest, ANamesOnlyListReadsBackAsTheFilesBesideIt) {
    // Listed in the order of the walk, "#" before letters, because they are compared with the
    // entries as they stand. The name with "#" would read back as a comment if it were saved bare.
    Lines files = {temp.write("stick/#start.wav"), temp.write("stick/a.mp3")};
#ifndef _WIN32
    files.push_back(temp.write("stick/\x83\x65\x83\x58\x83\x67.wav")); // CP932 bytes
#endif
    drop({temp / "stick"});
    // Ends the test if the walk already differs, since the comparison after reading back would
    // then say nothing about the saved list.
    ASSERT_EQ(entries(), files);
    const std::string names = temp / "stick/names.m3u";
    editor.SaveList(names, true, ListEncoding::CodePage);

    // Empties the list, so that what follows can come only from the saved file.
    list.items().clear();
    drop({names});
    EXPECT_EQ(entries(), files);
}

#ifndef _WIN32
// Links, access rights and names of any bytes as Linux has them.
TEST_F(ListEditorTest, LinkLoopsEndAndLinkedFoldersAreWalked) {
    temp.write("top/a.mp3");
    temp.write("other/b.mp3");
    temp.makeLink("top/loop", temp / "top");
    temp.makeLink("top/other", temp / "other");
    temp.makeLink("top/up", "..");
    drop({temp / "top"});
    // The link "loop" leads back to a folder being walked and is not entered. The link "up" leads
    // to the parent, which is not part of the walk, so it is entered, but the "top" inside it is
    // not walked again. The file in "other" therefore appears twice, under two paths that are no
    // loop.
    EXPECT_EQ(entries(),
              (Lines{temp / "top/a.mp3", temp / "top/other/b.mp3", temp / "top/up/other/b.mp3"}));
}

TEST_F(ListEditorTest, UnreadableFoldersAreSkippedAndReportedInWalkOrder) {
    ::chmod(temp.path().c_str(), 0755);
    temp.write("top/a/1.mp3");
    temp.write("top/b/2.mp3");
    temp.write("top/c/3.mp3");
    temp.write("top/d/4.mp3");
    temp.write("locked/5.mp3");
    for (const char* folder : {"top/b", "top/d", "locked"})
        ::chmod((temp / folder).c_str(), 0);
    // The comparison is part of the lambda, so a run hands back a plain yes or no. Both runs
    // expect just these two entries although nothing clears the list between them: what a run adds
    // must not be left in this fixture's list.
    const auto walk = [&] {
        drop({temp / "top", temp / "locked"});
        return entries() == Lines{temp / "top/a/1.mp3", temp / "top/c/3.mp3"};
    };
    // Needs a user without special rights, as root may read folders whatever their mode.
    EXPECT_TRUE(runAsUnprivilegedUser(walk)) << "without a report";

    EXPECT_TRUE(runAsUnprivilegedUser([&] {
        std::vector<std::pair<std::string, int>> reported;
        editor.setUnreadableFolderReport([&](const std::string& folder, int osError) {
            reported.emplace_back(folder, osError);
        });
        // The folders come in the order the walk meets them, so "locked", dropped second, is last,
        // each with the system's error number for a refused access.
        return walk() && reported == decltype(reported){{temp / "top/b", EACCES},
                                                        {temp / "top/d", EACCES},
                                                        {temp / "locked", EACCES}};
    }));
}

TEST_F(ListEditorTest, NamesThatAreNotUtf8AreKeptByteForByte) {
    // The bytes FE and FF never occur in UTF-8, so any conversion of the name on its way through
    // the walk would change it.
    const std::string odd = temp.write("dir\xFE/\x82\xA0\xFF.mp3");
    drop({temp / "dir\xFE"}, soundFiles);
    EXPECT_EQ(entries(), (Lines{odd}));
}
#endif

TEST_F(ListEditorTest, SortedModePlacesEveryEntry) {
    temp.write("d/b.mp3");
    temp.write("d/C.mp3");
    temp.write("d/sub/a.mp3");
    list.items().setSorted(true);
    // This entry has no file behind it. It lands between "b.mp3" and "C.mp3", which shows that the
    // walked files are placed by the sort and not simply added in walk order.
    list.items().append(temp / "d/B.wav");
    drop({temp / "d"});
    EXPECT_EQ(entries(),
              (Lines{temp / "d/b.mp3", temp / "d/B.wav", temp / "d/C.mp3", temp / "d/sub/a.mp3"}));
}

// The folders of a drop are one walk, whatever lies between them: its readers start once.
TEST_F(ListEditorTest, TheFoldersOfADropShareOneWalk) {
    const std::string a = temp.write("a/1.mp3");
    const std::string b = temp.write("b/sub/2.mp3");
    const std::string c = temp.write("c/4.mp3");
    const std::string single = temp.write("single.wav");
    const std::string listFile = temp.write("list.m3u", "3.mp3\r\n");
    // Atomic because readers may report their start from threads of their own.
    std::atomic<int> started = 0;
    FolderWalkOptions options;
    options.readers = 2;
    options.readerStarted = [&] { ++started; };
    editor.setFolderWalkOptions(options);
    // Four folders, one of them given twice, with a single file and a list file between them.
    drop({temp / "a", single, temp / "b", listFile, temp / "c", temp / "a"});
    // Sharing the walk does not change the order: entries stand as their paths were dropped, and
    // the repeated folder is listed again.
    EXPECT_EQ(entries(), (Lines{a, single, b, temp / "3.mp3", c, a}));
    // Two readers in all; a walk for each folder would have started them anew.
    EXPECT_EQ(started, 2);
    EXPECT_EQ(editor.FListPath, temp / "a");
}

// A stop ends the intake after the entry being taken in; what came in stays.
TEST_F(ListEditorTest, AStopEndsTheIntakeKeepingWhatCameIn) {
    const std::string first = temp.write("first.mp3");
    for (int i = 0; i < 10; ++i)
        temp.write("folder/" + std::to_string(i) + ".mp3");
    std::stop_source stop;
    int calls = 0;
    IntakeSteps steps;
    steps.stop = stop.get_token();
    // Progress is called once for each entry taken in, so the fourth call comes with "2.mp3",
    // after "first.mp3", "0.mp3" and "1.mp3". That entry stays, and neither the rest of the folder
    // nor "after.mp3" follows.
    steps.progress = [&] {
        if (++calls == 4)
            stop.request_stop();
    };
    // Sets the filter directly, as drop() has no way to pass the steps on.
    editor.RefreshFilter(allFiles, "");
    editor.AddDropped({first, temp / "folder", temp.write("after.mp3")}, steps);
    EXPECT_EQ(entries(),
              (Lines{first, temp / "folder/0.mp3", temp / "folder/1.mp3", temp / "folder/2.mp3"}));
}

} // namespace

namespace {

// The editing commands on entries in the form of Linux paths, whatever the platform.
class EditingTest : public testing::Test {
protected:
    // Appends one by one, so in sorted mode each line goes to its sorted place and not to the end.
    void fill(const Lines& lines) {
        for (const std::string& line : lines)
            list.items().append(line);
    }
    Lines entries() const { return list.items().lines(); }

    TempFolder temp;
    PlainEntryList list;
    // Fixes Linux syntax and UTF-8 in place of the platform's own, as the entries here are written
    // with "/".
    ListEditor editor{list, PathSyntax::posix(CodePage::utf8())};
};

TEST_F(EditingTest, MovesKeepTheEntrySelectedAndStopAtTheEnds) {
    struct Case {
        int selected;
        bool up;
        bool moved;
        Lines after;
        int selectedAfter;
    };
    const Case cases[] = {
        {1, true, true, {"b", "a", "c"}, 0},    {1, false, true, {"a", "c", "b"}, 2},
        {0, true, false, {"a", "b", "c"}, 0},   {2, false, false, {"a", "b", "c"}, 2},
        {-1, true, false, {"a", "b", "c"}, -1}, {-1, false, false, {"a", "b", "c"}, -1},
    };
    for (const Case& c : cases) {
        list.items().clear();
        // Turned on again for each case, because a successful move in the case before has switched
        // it off. It also brings "c", "a", "b" into the order a, b, c that the indexes refer to.
        list.items().setSorted(true);
        fill({"c", "a", "b"});
        list.setItemIndex(c.selected);
        // With "b" selected at 1, moving up gives b, a, c and selection 0. At either end, or with
        // nothing selected, the result is false and the order stays.
        EXPECT_EQ(c.up ? editor.MoveUp() : editor.MoveDown(), c.moved);
        EXPECT_EQ(entries(), c.after);
        EXPECT_EQ(list.itemIndex(), c.selectedAfter);
        // A move turns sorted mode off, keeping the order; no move leaves it alone.
        EXPECT_EQ(list.items().isSorted(), !c.moved);
    }
}

TEST_F(EditingTest, TheSortToggleTurnsSortedModeOnAndOff) {
    fill({"b", "c", "a"});
    list.setItemIndex(1);
    EXPECT_TRUE(editor.ToggleSorted());
    EXPECT_EQ(entries(), (Lines{"a", "b", "c"}));
    // Sorting gives up the selection and does not follow the entry "c" that was selected.
    EXPECT_EQ(list.itemIndex(), -1);
    EXPECT_FALSE(editor.ToggleSorted());
    // Sorted mode would put "0" first; at the end of the list it proves that the mode is off,
    // while the order reached so far is kept.
    list.items().append("0");
    EXPECT_EQ(entries(), (Lines{"a", "b", "c", "0"}));
}

TEST_F(EditingTest, DeleteAndClear) {
    fill({"a", "b", "c"});
    // Nothing is selected yet, so this must leave all three entries.
    editor.DeleteSelected();
    EXPECT_EQ(entries().size(), 3u);
    list.setItemIndex(1);
    editor.DeleteSelected();
    EXPECT_EQ(entries(), (Lines{"a", "c"}));
    EXPECT_EQ(list.itemIndex(), 1); // the entry that took the place
    editor.DeleteSelected();
    EXPECT_EQ(list.itemIndex(), 0); // the last was deleted: the new last
    editor.DeleteSelected();
    EXPECT_TRUE(entries().empty());
    EXPECT_EQ(list.itemIndex(), -1);
    fill({"a"});
    // Set by hand, so that Clear is seen to forget the path as well; the proposed file name then
    // falls back to the default.
    editor.FListPath = "/lists/x.m3u";
    editor.Clear();
    EXPECT_TRUE(entries().empty());
    EXPECT_EQ(editor.FListPath, "");
    EXPECT_EQ(editor.SavePreset().fileName, "NewList.m3u");
}

TEST_F(EditingTest, SavePresets) {
    EXPECT_EQ(editor.SavePreset().folder, std::nullopt);
    EXPECT_EQ(editor.SavePreset().fileName, "NewList.m3u");
    fill({"/audio/set1/a.wav", "/other/b.wav"});
    // Without a list path the folder comes from the first entry, one level above the folder that
    // holds it: "/audio/set1/a.wav" gives "/audio". The second entry has no say.
    EXPECT_EQ(editor.SavePreset().folder, "/audio");
    // From a list path, by contrast, the folder keeps its closing delimiter and the last part
    // becomes the file name, with or without an extension.
    editor.FListPath = "/music/Album";
    EXPECT_EQ(editor.SavePreset().folder, "/music/");
    EXPECT_EQ(editor.SavePreset().fileName, "Album");
    editor.FListPath = "/lists/Party.m3u";
    EXPECT_EQ(editor.SavePreset().folder, "/lists/");
    EXPECT_EQ(editor.SavePreset().fileName, "Party.m3u");
}

TEST_F(EditingTest, SavingNamesOnlyStripsTheFileAndKeepsTheList) {
    // The comment lines, one of them indented, contain or could contain a "/" and must not be cut
    // like a path; "AC/DC" would otherwise lose its start. "bare.wav" has no folder to strip.
    const Lines full = {"#EXTM3U",      "/Music/A/a.mp3", "\t#EXTINF:215,AC/DC - Live",
                        "/music/b.MP3", "bare.wav",       "/x/Music/A/c.mp3"};
    fill(full);
    const std::string out = temp / "names.m3u";
    editor.SaveList(out, true, ListEncoding::CodePage);
    EXPECT_EQ(readBytes(out), "#EXTM3U\r\na.mp3\r\n\t#EXTINF:215,AC/DC - Live\r\nb.MP3\r\nbare."
                              "wav\r\nc.mp3\r\n");
    // Names are stripped only in what is written; the entries in the list keep their folders.
    EXPECT_EQ(entries(), full);
    EXPECT_EQ(editor.FListPath, out);
    editor.SaveList(out, false, ListEncoding::Utf16);
    // The length is given because the text holds zero bytes, at which a plain literal would end.
    // The six bytes are the little-endian byte order mark followed by "#" and "E" in two bytes
    // each.
    EXPECT_EQ(readBytes(out).substr(0, 6), std::string("\xFF\xFE#\0E\0", 6));
}

// The name part of any bytes, whether the code page can read them or not.
TEST(NamesOnlyTest, EveryEntryGivesItsNamePart) {
    const PathSyntax posix = PathSyntax::posix(CodePage::utf8());
    const PathSyntax windows = PathSyntax::windows(CodePage::cp932());
    struct Case {
        const char* what;
        PathSyntax syntax;
        std::string entry, name;
    };
    // The delimiter is found even where the text is not valid in the code page: in
    // "\xE3\x83/\x86.wav" the "/" still parts folder and name, although it follows a character cut
    // short. Under CP932 a byte 5C that is the second half of a character is no delimiter, so
    // "\x83\x5C.wav" stays whole.
    const Case cases[] = {
        {"CP932 bytes", posix, "/m/\x83\x65\x83\x58\x83\x67.wav", "\x83\x65\x83\x58\x83\x67.wav"},
        {"a CP932 kanji", posix, "/m/\x8B\xC8.mp3", "\x8B\xC8.mp3"},
        {"Latin-1 bytes", posix, "/m/\xB5-law \xE9t\xE9.wav", "\xB5-law \xE9t\xE9.wav"},
        {"a sequence cut short", posix, "/m/\xE3\x83/\x86.wav", "\x86.wav"},
        {"valid UTF-8", posix, "/m/テスト.wav", "テスト.wav"},
        {"case is the file system's", posix, "/Music/A/a.MP3", "a.MP3"},
        {"CP932 with a trail byte 5C", windows, "C:\\\x83\x5C\\a.wav", "a.wav"},
        {"CP932 name with 5C", windows, "C:\\m\\\x83\x5C.wav", "\x83\x5C.wav"},
        {"UTF-8 under CP932", windows, "C:\\m\\\xE3\x83\x86.wav", "\xE3\x83\x86.wav"},
        {"no path part", posix, "bare.wav", "bare.wav"},
    };
    for (const Case& c : cases) {
        // The list gets the code page of the syntax, so that entries and delimiters are read the
        // same way.
        StringList entries(c.syntax.codePage());
        entries.append(c.entry);
        EXPECT_EQ(namesOnly(entries, c.syntax).lines(), Lines{c.name}) << c.what;
    }
}

// A name that every reader would take for a comment, or for a path of its own, is written so
// that it stays the file beside the list; lines that are no paths stay whole.
TEST(NamesOnlyTest, NamesThatWouldReadAsSomethingElseStayEntries) {
    const PathSyntax posix = PathSyntax::posix(CodePage::utf8());
    const PathSyntax windows = PathSyntax::windows(CodePage::cp932());
    struct Case {
        PathSyntax syntax;
        std::string entry, line;
    };
    // The prefix is added only where the bare name would be misread: "#" at the start, also after
    // a blank, a drive, or two backslashes. It uses the syntax's own delimiter, "./" or ".\". An
    // entry that is itself a comment stays as it is, and a "#" inside a name, as in "a#b.wav",
    // needs no prefix.
    const Case cases[] = {
        {posix, "/m/#start.wav", "./#start.wav"},
        {posix, "/m/ #start.wav", "./ #start.wav"},
        {posix, "/m/C:\\a.wav", "./C:\\a.wav"},
        {posix, "/m/\\\\server", "./\\\\server"},
        {windows, "C:\\m\\#start.wav", ".\\#start.wav"},
        {posix, "#EXTINF:215,AC/DC - Live", "#EXTINF:215,AC/DC - Live"},
        {posix, "\t#/m/a.wav", "\t#/m/a.wav"},
        {posix, "/m/a#b.wav", "a#b.wav"},
    };
    for (const Case& c : cases) {
        StringList entries(c.syntax.codePage());
        entries.append(c.entry);
        EXPECT_EQ(namesOnly(entries, c.syntax).lines(), Lines{c.line}) << c.entry;
    }
}

TEST(StripPathTest, RemovesEveryOccurrenceIgnoringCase) {
    EXPECT_EQ(StripPath("/Music/a.mp3", "/music/"), "a.mp3");
    EXPECT_EQ(StripPath("/a/x/a/y", "/A/"), "xy"); // every occurrence, as the save has always done
    // An empty path removes nothing.
    EXPECT_EQ(StripPath("bare.wav", ""), "bare.wav");
    // The folder's name ends in a byte 5C that belongs to its last character. The path is matched
    // as CP932 text, with the drive letter in either case, and only "a.mp3" remains.
    EXPECT_EQ(StripPath("C:\\\x83\x5C\\a.mp3", "c:\\\x83\x5C\\", CodePage::cp932()), "a.mp3");
}

} // namespace
