/*
 * Checks how lists of music files are written, read back and told apart: plain lines in a code
 * page, UTF-8 or UTF-16, and the entries of PLS and XSPF documents. Tests of reading and writing
 * work in a TempFolder and compare exact bytes or lines; the PLS and XSPF parsers mostly get their
 * text straight from memory. Lines that a form cannot hold come back from the writer as
 * LeftOutLine, counted from 0, while trouble in reading comes back as ListFault with lines counted
 * from 1. The XSPF tests depend on the platform, as on Windows the parser reports that it has no
 * XML parser.
 */
#include "list/ListFile.h"

#include "list/ListFault.h"
#include "list/PlsFile.h"
#include "list/XspfFile.h"
#include "platform/CodePage.h"
#include "platform/FileErrors.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "support/ListFaultPrinter.h"
#include "support/TempFolder.h"
#include "support/WrittenLines.h"

#include <gtest/gtest.h>

// Readable failures.
void PrintTo(const PlsEntry& entry, std::ostream* out) {
    *out << '{' << entry.location << ", " << entry.title << ", "
         << (entry.seconds ? std::to_string(*entry.seconds) : "none") << '}';
}
// GoogleTest finds PrintTo by the namespace of its argument's type, so both overloads stand
// outside the unnamed namespace; inside it they would be passed over and failures would show raw
// bytes. A track without a duration prints "none", which tells it from one of 0 ms.
void PrintTo(const XspfTrack& track, std::ostream* out) {
    *out << '{' << track.location << ", " << track.title << ", " << track.creator << ", "
         << (track.milliseconds ? std::to_string(*track.milliseconds) : "none") << '}';
}

namespace {

using Lines = std::vector<std::string>;
using namespace std::string_literals;

// Stands before writeLines, whose default argument names it.
const CodePage utf8 = CodePage::utf8();

// Puts `lines` into a list of `codePage`, writes it to `path` and gives back the lines that were
// left out. The list and the writer get the same code page, so the bytes mean the same characters
// to both. `utf16` picks between two encodings only; the test of .m3u8 calls WriteListFile itself
// for the third.
std::vector<LeftOutLine> writeLines(const std::string& path, const Lines& lines, bool utf16,
                                    const CodePage& codePage = utf8) {
    StringList list(codePage);
    list.assign(lines);
    return WriteListFile(path, list, utf16 ? ListEncoding::Utf16 : ListEncoding::CodePage,
                         codePage);
}

TEST(ListFileTest, WritesBothForms) {
    TempFolder temp;
    const Lines lines = {"C:\\a.mp3", "b.wav"};
    struct Case {
        Lines lines;
        bool utf16;
        std::string bytes;
    };
    // The `s` suffix keeps the zero bytes, at the first of which a plain literal would end as a
    // std::string. The literals are broken where the next character would join an escape: "\xFE"
    // would take in the "C" as a hex digit, and "\0" the "3" as an octal one. An empty list gives
    // no bytes, or the mark alone in UTF-16, but a list of one empty line gives a line break.
    const Case cases[] = {
        {lines, false, "C:\\a.mp3\r\nb.wav\r\n"},
        {lines, true,
         "\xFF\xFE"
         "C\0:\0\\\0a\0.\0m\0p\0"
         "3\0\r\0\n\0b\0.\0w\0a\0v\0\r\0\n\0"s},
        {{"曲"}, true, "\xFF\xFE\xF2\x66\r\0\n\0"s},
        {{}, false, ""},
        {{}, true, "\xFF\xFE"},
        {{""}, false, "\r\n"},
        {{"\xFF"}, false, "\xFF\r\n"}, // bytes that are not UTF-8 are kept
    };
    for (const Case& c : cases) {
        // Each case writes over the file of the one before, so a write that did not cut the old
        // file short would show: the empty list must leave 0 bytes where "\r\n" or more stood.
        const std::string path = temp / "out.m3u";
        EXPECT_TRUE(writeLines(path, c.lines, c.utf16).empty());
        EXPECT_EQ(readBytes(path), c.bytes) << testing::PrintToString(c.lines) << c.utf16;
    }
}

TEST(ListFileTest, LinesThatTheFormCannotHoldAreLeftOut) {
    TempFolder temp;
    // Indexes 1 and 3 hold a line break, which would split one entry into two when read. Indexes 2
    // and 5 hold bytes that are no UTF-8, a stray \xFF and a character cut after two of its three
    // bytes.
    const Lines lines = {"/a.mp3",  "/two\nlines.mp3", "/\xFF.mp3", "/cr\r.mp3",
                         "/曲.mp3", "/\xE6\x9B.mp3",   "/b.mp3"};
    struct Case {
        bool utf16;
        std::vector<LeftOutLine> leftOut;
        std::string bytes;
    };
    // The code page form only refuses line breaks and passes odd bytes through, so five of the
    // seven lines remain. UTF-16 has to convert, so it loses the two undecodable lines as well and
    // three remain. In "\0003" the octal escape ends after three digits, which leaves a zero byte
    // and then the character "3".
    const Case cases[] = {
        {false,
         {{1, LeftOut::LineBreak}, {3, LeftOut::LineBreak}},
         "/a.mp3\r\n/\xFF.mp3\r\n/曲.mp3\r\n/\xE6\x9B.mp3\r\n/b.mp3\r\n"},
        {true,
         {{1, LeftOut::LineBreak},
          {2, LeftOut::NotUtf16},
          {3, LeftOut::LineBreak},
          {5, LeftOut::NotUtf16}},
         "\xFF\xFE/\0a\0.\0m\0p\0003\0\r\0\n\0/\0\xF2\x66.\0m\0p\0003\0\r\0\n\0"
         "/\0b\0.\0m\0p\0003\0\r\0\n\0"s},
    };
    for (const Case& c : cases) {
        const std::string path = temp / "out.m3u";
        EXPECT_EQ(writeLines(path, lines, c.utf16), c.leftOut) << c.utf16;
        EXPECT_EQ(readBytes(path), c.bytes) << c.utf16;
    }
    // In CP932 a lead byte without its second byte is no character.
    EXPECT_EQ(writeLines(temp / "cp932.m3u", {"\x8B\xC8", "\x8B"}, true, CodePage::cp932()),
              (std::vector<LeftOutLine>{{1, LeftOut::NotUtf16}}));
    // \x8B\xC8 is 曲, U+66F2, which little-endian UTF-16 stores as F2 66. The lone \x8B leaves no
    // empty line behind.
    EXPECT_EQ(readBytes(temp / "cp932.m3u"), "\xFF\xFE\xF2\x66\r\0\n\0"s);
}

TEST(ListFileTest, ReadsListFilesInAnyFormByTheirMark) {
    using Faults = std::vector<ListFault>;
    using Kind = ListFault::Kind;
    struct Case {
        std::string bytes;
        Lines lines;
        // Defaults to none, so that cases that read without trouble can leave it out.
        Faults faults = {};
    };
    const Case cases[] = {
        {"C:\\a.mp3\r\nb.wav\r\n", {"C:\\a.mp3", "b.wav"}},
        {"#EXTM3U\nrelative/a.mp3", {"#EXTM3U", "relative/a.mp3"}},
        {"a\r\rb", {"a", "", "b"}},
        {"a\n\rb\n", {"a", "", "b"}},
        // A zero byte ends the text, and the rest is named as unread...
        {"a\r\nb\0c\r\n"s, {"a", "b"}, {{Kind::ZeroByte, 2, ""}}},
        {"a\r\n\0c"s, {"a"}, {{Kind::ZeroByte, 2, ""}}},
        // ...unless there is nothing but zeros after it.
        {"a\r\n\0\0"s, {"a"}},
        {"", {}},
        {"\xFF", {"\xFF"}},
        {"\xFF\xFE"
         "a\0\r\0\n\0\xF2\x66\n\0"s,
         {"a", "曲"}},
        {"\xFF\xFE"
         "a\0\0\0b\0"s,
         {"a"},
         {{Kind::ZeroByte, 1, ""}}}, // a zero unit ends the text
        {"\xFF\xFE"
         "a\0\n\0\0\0\0\0"s,
         {"a"}},
        // A line that is no UTF-16 is left out rather than read as another name: an odd
        // last byte, a lone surrogate.
        {"\xFF\xFE"
         "a\0\n\0b\0c"s,
         {"a"},
         {{Kind::DamagedLine, 2, "b?"}}},
        {"\xFF\xFE"
         "a\0\r\0\n\0c"s,
         {"a"},
         {{Kind::DamagedLine, 2, "?"}}},
        {"\xFF\xFE", {}},
        {"\xFF\xFE"
         "\x00\xD8"
         "a\0\n\0b\0\n\0\x00\xDC\r\0"
         "\x3C\xD8\xB5\xDF"s,
         {"b", "🎵"},
         {{Kind::DamagedLine, 1, "?a"}, {Kind::DamagedLine, 3, "?"}}},
        {"\xFE\xFF"
         "\0a\0\r\x66\xF2"s,
         {"a", "曲"}}, // big-endian
        {"\xFE\xFF"
         "\0a\0\0\0b"s,
         {"a"},
         {{Kind::ZeroByte, 1, ""}}},
        {"\xFE\xFF"
         "\0a\0"s,
         {},
         {{Kind::DamagedLine, 1, "a?"}}},
        {"\xEF\xBB\xBF"
         "/曲.mp3\r\n/b.wav"s,
         {"/曲.mp3", "/b.wav"}}, // the UTF-8 mark is no part of the first entry
        {"\xEF\xBB\xBF", {}},
        {"\xEF\xBB"
         "a",
         {"\xEF\xBB"
          "a"}}, // no mark: the bytes as they are
        {"a\xFF\xFE", {"a\xFF\xFE"}},
    };
    TempFolder temp;
    for (const Case& c : cases) {
        // Both readers must treat the same bytes alike. They are called through a pointer, which
        // carries no default arguments, so the code page has to be passed here.
        for (const auto read : {ReadM3u, ReadLst}) {
            StringList lines;
            // Reading replaces what the list held; were the lines added to it, "old" would show up
            // in the comparison below.
            lines.append("old");
            EXPECT_EQ(read(temp.write("in.list", c.bytes), lines, utf8), c.faults)
                << testing::PrintToString(c.bytes);
            EXPECT_EQ(writtenLines(lines), c.lines) << testing::PrintToString(c.bytes);
        }
    }
}

// The mark outranks the code page given to the reader: E6 9B B2 is taken as UTF-8 for 曲 and stored
// as 8B C8, its CP932 bytes.
TEST(ListFileTest, AUtf8ListIsConvertedToTheCodePage) {
    TempFolder temp;
    StringList lines(CodePage::cp932());
    ReadLst(temp.write("in.lst", "\xEF\xBB\xBF\xE6\x9B\xB2.mp3\r\n"), lines, CodePage::cp932());
    EXPECT_EQ(lines.lines(), Lines{"\x8B\xC8.mp3"});
}

// The reader is not told which form was written and has to find it by the mark. The empty entry in
// the middle and the "#EXTINF" line must come back in their places like any other line.
TEST(ListFileTest, WhatIsWrittenReadsBack) {
    TempFolder temp;
    const Lines entries = {"/音楽/曲.mp3", "", "relative.wav", "#EXTINF:1,x"};
    for (const bool utf16 : {false, true}) {
        writeLines(temp / "list.m3u", entries, utf16);
        StringList lines;
        ReadM3u(temp / "list.m3u", lines, utf8);
        EXPECT_EQ(lines.lines(), entries);
    }
}

TEST(ListFileTest, LinesAreWrittenAsTheirJoinedText) {
    // Enough lines for several pieces, with characters of two UTF-16 units, and bytes that
    // UTF-16 cannot hold in every seventh line, which that form leaves out.
    Lines many;
    for (int i = 0; i < 20000; ++i)
        many.push_back("/音楽/曲 " + std::to_string(i) + (i % 7 == 0 ? "\xFF.mp3" : "🎵.wav"));
    many.push_back("");
    TempFolder temp;
    for (const Lines& lines : {many, Lines{}}) {
        for (const bool utf16 : {false, true}) {
            Lines kept;
            // Repeats the rule by which the odd bytes were put in. The empty line added last has
            // index 20000, which is no multiple of 7, so it is kept; with another number of lines
            // it could fall on a multiple and be dropped here though the writer keeps it.
            for (std::size_t i = 0; i < lines.size(); ++i) {
                if (!utf16 || i % 7 != 0)
                    kept.push_back(lines[i]);
            }
            writeLines(temp / "lines.m3u", lines, utf16);
            // Compared inside EXPECT_TRUE, so a failure prints the size and the form rather than
            // both texts of 20001 lines.
            EXPECT_TRUE(readBytes(temp / "lines.m3u") ==
                        listFileBytes(linesToText(kept), utf16, utf8))
                << lines.size() << " lines, utf16 " << utf16;
        }
    }
}

TEST(ListFileTest, ListsAreKnownByTheirExtension) {
    const PathSyntax posix = PathSyntax::posix(utf8);
    struct Case {
        std::string_view path;
        std::optional<ListFormat> format;
    };
    // Upper and lower case make no difference, and only the last extension of the file's own name
    // counts: ".m3u.bak" is no list, nor is a file "a" in a folder "l.m3u", nor a name "m3u8"
    // without a dot.
    const Case cases[] = {
        {"/l/a.m3u", ListFormat::M3u},   {"/l/a.M3U8", ListFormat::M3u8},
        {"/l/a.lst", ListFormat::Lst},   {"/l/a.Pls", ListFormat::Pls},
        {"/l/a.xspf", ListFormat::Xspf}, {"/l/a.m3u.bak", std::nullopt},
        {"/l/a.asx", std::nullopt},      {"/l.m3u/a", std::nullopt},
        {"/l/m3u8", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(listFormatOf(c.path, posix), c.format) << c.path;
}

TEST(ListFileTest, PlsListsGiveTheirFilesInTheOrderOfTheirNumbers) {
    using Entries = std::vector<PlsEntry>;
    struct Case {
        std::string_view text;
        // No value means that the text is no PLS list, as when something other than [playlist]
        // comes first; an empty vector means a PLS list that names no files.
        std::optional<Entries> entries;
    };
    // Keys match in any case, and their numbers are compared as numbers: File09 comes before
    // FILE10, and File02 takes Length2. Length4 has no file of its number and so makes no entry.
    const Case cases[] = {
        {"[playlist]\r\nFile2=b.mp3\r\nTitle2=B\r\nfile1=a.mp3\r\nFILE10=j.mp3\r\n"
         "File09=i.mp3\r\nNumberOfEntries=4\r\nVersion=2\r\n",
         Entries{{"a.mp3", "", {}}, {"b.mp3", "B", {}}, {"i.mp3", "", {}}, {"j.mp3", "", {}}}},
        // A title and a length go with the file of their number, wherever they stand; -1 and
        // what is no number are no length.
        {"[playlist]\nLength2=180\nTitle1=A, live\nFile1=a.mp3\nLength1=-1\nFile02=b.mp3\n"
         "title3=C\nFile3=c.mp3\nLength3=3:00\nLength4=4\n",
         Entries{{"a.mp3", "A, live", {}}, {"b.mp3", "", 180}, {"c.mp3", "C", {}}}},
        // Blanks around "=" are layout; an empty value and other sections give nothing.
        {"\n [Playlist] \nFile1 = a b.mp3\nFile2=\n[other]\nFile3=c.mp3\n",
         Entries{{"a b.mp3", "", {}}}},
        {"[playlist]\n", Entries{}},
        {"File1=a.mp3\n[playlist]\nFile2=b.mp3\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plsEntries(c.text), c.entries) << c.text;
}

#ifdef _WIN32
TEST(ListFileTest, XspfListsAreRefusedWithoutAnXmlParser) {
    const std::optional<XspfList> list = xspfTracks("<playlist/>");
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->tracks.empty());
    EXPECT_EQ(list->faults, (std::vector<ListFault>{{ListFault::Kind::NoXmlParser, 0, ""}}));
}
#else
TEST(ListFileTest, XspfListsGiveTheFirstLocationOfEachTrack) {
    using Faults = std::vector<ListFault>;
    using Tracks = std::vector<XspfTrack>;
    struct Case {
        std::string document;
        Tracks tracks;
        Faults faults = {};
    };
    // A track with a location and nothing else, the expected result of many cases.
    const auto at = [](std::string location) { return XspfTrack{std::move(location), {}, {}, {}}; };
    const std::string start = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\">\n";
    // Blanks around a value are cut off, and the first location that is not empty wins: b.mp3
    // before alt.mp3, but c.mp3 after an empty one. A track without a location is dropped. The
    // first title that is the track's own counts, and a duration of -5 is none.
    const Case cases[] = {
        {start + "<title>t.mp3</title><trackList>\n"
                 "<track><location>\n  a&amp;b.mp3 </location><title> x &amp; y </title></track>\n"
                 "<track><location>b.mp3</location><location>alt.mp3</location></track>\n"
                 "<track><title>no location</title></track>\n"
                 "<track><location></location><location>c.mp3</location></track>\n"
                 "</trackList></playlist>",
         {{"a&b.mp3", "x & y", "", {}}, at("b.mp3"), at("c.mp3")}},
        // A track's title, creator and duration, before or after its location; those of the
        // list or of an extension are not the track's.
        {start + "<trackList><track><creator>Artist</creator><duration>215500</duration>"
                 "<location>a.mp3</location><title>A</title><title>not this</title>"
                 "<extension application=\"x\"><title>nor this</title></extension></track>\n"
                 "<track><extension application=\"x\"><duration>1</duration></extension>"
                 "<location>b.mp3</location><duration>-5</duration></track>"
                 "</trackList></playlist>",
         {{"a.mp3", "A", "Artist", 215500}, at("b.mp3")}},
        {"<x:playlist xmlns:x=\"http://xspf.org/ns/0/\"><x:trackList><x:track>"
         "<x:location>file:///m/a.mp3</x:location></x:track></x:trackList></x:playlist>",
         {at("file:///m/a.mp3")}},
        // In UTF-16, as its declaration says.
        {"\xFF\xFE" + utf16ToLittleEndian(u"<playlist><trackList><track><location>曲.mp3"
                                          u"</location></track></trackList></playlist>"),
         {at("曲.mp3")}},
        // What comes before the document breaks is read, a track broken off after its
        // location too.
        {start + "<trackList>\n<track><location>a.mp3</location></track>\n"
                 "<track><location>b&.mp3</location></track>\n"
                 "<track><location>c.mp3</location></track></trackList></playlist>",
         {at("a.mp3")},
         {{ListFault::Kind::NotXml, 5, ""}}},
        {start + "<trackList><track><location>a.mp3</location></track>\n\0\n"s,
         {at("a.mp3")},
         {{ListFault::Kind::NotXml, 4, ""}}},
        {start + "<trackList><track><location>a.mp3</location><title>A</title>\n<\n",
         {{"a.mp3", "A", "", {}}},
         {{ListFault::Kind::NotXml, 4, ""}}},
        // An entity whose text the list does not hold leaves its track out, named, and a
        // title without a title; one that it declares is read.
        {"<!DOCTYPE playlist SYSTEM \"xspf.dtd\">\n<playlist><trackList>\n"
         "<track><location>/music/&x;</location><location>alt.mp3</location></track>\n"
         "<track><location>b.mp3</location><title>&x;</title></track></trackList></playlist>",
         {at("b.mp3")},
         {{ListFault::Kind::UnknownEntity, 3, "/music/&x;"}}},
        {"<!DOCTYPE playlist [<!ENTITY x SYSTEM \"/etc/hostname\"><!ENTITY y \"b.mp3\">]>\n"
         "<playlist><trackList><track><location>/music/&y;</location></track>\n"
         "<track><location> &x;/a.mp3</location></track></trackList></playlist>",
         {at("/music/b.mp3")},
         {{ListFault::Kind::UnknownEntity, 3, "&x;/a.mp3"}}},
        // Bytes of a UTF-8 document that are no UTF-8 (a name's own, cut UTF-8, an overlong
        // "/", a surrogate) are read as their escapes; those of a document in another
        // encoding are its characters.
        {start + "<trackList><track><location>caf\xE9 \xC3\xA9.mp3</location>"
                 "<title>\xE6\x9B</title></track>\n<track><location>\xC0\xAF\xED\xA0\x80"
                 "</location></track></trackList></playlist>",
         {{"caf%E9 é.mp3", "%E6%9B", "", {}}, at("%C0%AF%ED%A0%80")}},
        {"<?xml version='1.0' encoding='ISO-8859-1'?><playlist><trackList><track><location>"
         "caf\xE9.mp3</location></track></trackList></playlist>",
         {at("café.mp3")}},
        // What is no XML all the same still stops the reading.
        {start + "<trackList><track><location>\xFF.mp3</location></track>\n"
                 "<track><location>b<.mp3</location></track></trackList></playlist>",
         {at("%FF.mp3")},
         {{ListFault::Kind::NotXml, 4, ""}}},
    };
    for (const Case& c : cases) {
        const std::optional<XspfList> list = xspfTracks(c.document);
        // Ends the whole test when there is no list, as the lines below read through the optional.
        // Faults alone do not make it empty: a broken document still gives the tracks before the
        // break.
        ASSERT_TRUE(list) << c.document;
        EXPECT_EQ(list->tracks, c.tracks) << c.document;
        EXPECT_EQ(list->faults, c.faults) << c.document;
    }
    // Not a playlist, or not XML: no XSPF list.
    for (const std::string_view other : {"<html><playlist/></html>", "[playlist]\nFile1=a", "",
                                         "\x89PNG\r\n\x1A\n\xFF<playlist/>"})
        EXPECT_FALSE(xspfTracks(other)) << other;
}
#endif

#ifndef _WIN32
// In a code page of its own, a title that it cannot hold is none: "?" would be a wrong one.
TEST(ListFileTest, XspfTitlesAreTakenWhereTheCodePageHoldsThem) {
    TempFolder temp;
    const CodePage cp932 = CodePage::cp932();
    StringList lines(cp932);
    readListFile(temp.write("mix.xspf",
                            "<playlist><trackList>"
                            "<track><location>a.mp3</location><title>夜明け</title>"
                            "<duration>1000</duration></track>"
                            "<track><location>b.mp3</location><title>Björk</title>"
                            "<duration>2000</duration></track>"
                            "<track><location>c.mp3</location><title>Björk</title></track>"
                            "</trackList></playlist>"),
                 ListFormat::Xspf, lines, cp932);
    // Durations are in milliseconds and #EXTINF counts seconds, so 1000 becomes 1. CP932 has no
    // "ö": b.mp3 keeps its length with an empty title, and c.mp3, left with neither title nor
    // length, gets no #EXTINF line at all.
    EXPECT_EQ(writtenLines(lines), (Lines{"#EXTM3U", "#EXTINF:1,\x96\xE9\x96\xBE\x82\xAF", "a.mp3",
                                          "#EXTINF:2,", "b.mp3", "c.mp3"}));
}
#endif

TEST(ListFileTest, AnM3u8ListIsUtf8WhateverTheCodePage) {
    TempFolder temp;
    const CodePage cp932 = CodePage::cp932();
    StringList lines(cp932);
    lines.assign({"C:\\\x8B\xC8.mp3", "\x8B", "#EXTINF:1,\x83\x5C"});
    EXPECT_EQ(WriteListFile(temp / "out.m3u8", lines, ListEncoding::Utf8, cp932),
              (std::vector<LeftOutLine>{{1, LeftOut::NotUtf8}}));
    // The file starts with its first line, without a mark, so when it is read back only the format
    // M3u8 says that its bytes are UTF-8 and not CP932.
    EXPECT_EQ(readBytes(temp / "out.m3u8"), "C:\\\xE6\x9B\xB2.mp3\r\n#EXTINF:1,\xE3\x82\xBD\r\n");
    StringList read(cp932);
    readListFile(temp / "out.m3u8", ListFormat::M3u8, read, cp932);
    EXPECT_EQ(read.lines(), (Lines{"C:\\\x8B\xC8.mp3", "#EXTINF:1,\x83\x5C"}));
}

// Lines under a PLS or XSPF name would leave no list there: the list it was is kept.
TEST(ListFileTest, LinesAreNeverWrittenUnderAPlsOrXspfName) {
    TempFolder temp;
    const std::string pls = temp.write("Mix.pls", "[playlist]\nFile1=a.mp3\n");
    // One file exists and the other does not, and the second has its extension in upper case. Both
    // must be refused, and both are offered the same name with .m3u instead.
    for (const std::string& path : {pls, temp / "Mix.XSPF"}) {
        EXPECT_THROW(writeLines(path, {"/a.mp3"}, false), EStreamError) << path;
        EXPECT_EQ(asListOfLines(path), temp / "Mix.m3u") << path;
    }
    // The refusal has to come before the file is opened for writing: the old list keeps its bytes,
    // and no empty Mix.XSPF is left behind.
    EXPECT_EQ(readBytes(pls), "[playlist]\nFile1=a.mp3\n");
    EXPECT_FALSE(isFile(temp / "Mix.XSPF"));
    for (const char* name : {"a.m3u", "a.M3U8", "a.lst", "a.txt", "a"})
        EXPECT_EQ(asListOfLines(name), name);
}

TEST(ListFileTest, AFileThatCannotBeReadKeepsTheOldLines) {
    TempFolder temp;
    StringList lines;
    lines.append("kept");
    const std::string missing = temp / "missing.m3u";
    // Written out rather than with EXPECT_THROW because the message is compared too. FAIL leaves
    // the test if nothing is thrown. The message comes in the system's code page, so the expected
    // text is converted to it.
    try {
        ReadM3u(missing, lines);
        FAIL();
    } catch (const EFOpenError& error) {
        EXPECT_EQ(std::string(error.what()),
                  inSystemCodePage("ファイル " + missing + " は開けません"));
    }
    EXPECT_THROW(ReadLst(temp / "missing.lst", lines), EFOpenError);
    // Checked after both failures: neither reader may clear the list before it has opened its
    // file.
    EXPECT_EQ(lines.lines(), (Lines{"kept"}));
}

} // namespace
