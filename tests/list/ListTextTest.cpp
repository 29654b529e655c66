#include "list/ListText.h"

#include "platform/Text.h"
#include "support/ListFaultPrinter.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;
using namespace std::string_literals;

const CodePage utf8 = CodePage::utf8();
const CodePage cp932 = CodePage::cp932();

// A list as Japanese Windows writes it: Shift_JIS, CR LF, "\" between folders.
const std::string shiftJisList = "#EXTM3U\r\n"
                                 "#EXTINF:215,\x96\xE9\x96\xBE\x82\xAF\r\n"
                                 "..\\music\\\x93\xFA\x96{\x8C\xEA\x82\xCC\x8B\xC8.mp3\r\n"
                                 "sub\\\x83\x5C.mp3\r\n"
                                 "\xB1\xB2\xB3.wav\r\n";

TEST(ListTextTest, ListsWithoutAMarkAreReadInTheirCodePage) {
    struct Case {
        std::string bytes;
        CodePage codePage;
        Unmarked unmarked;
        Lines lines;
    };
    const Case cases[] = {
        // Not UTF-8, but Shift_JIS: converted, its second bytes that look like "\" too.
        {shiftJisList,
         utf8,
         Unmarked::InCodePage,
         {"#EXTM3U", "#EXTINF:215,夜明け", "..\\music\\日本語の曲.mp3", "sub\\ソ.mp3", "ｱｲｳ.wav"}},
        // Where Shift_JIS is the code page, its bytes are the list's text.
        {shiftJisList,
         cp932,
         Unmarked::InCodePage,
         {"#EXTM3U", "#EXTINF:215,\x96\xE9\x96\xBE\x82\xAF",
          "..\\music\\\x93\xFA\x96{\x8C\xEA\x82\xCC\x8B\xC8.mp3", "sub\\\x83\x5C.mp3",
          "\xB1\xB2\xB3.wav"}},
        // Neither UTF-8 nor Shift_JIS (Latin-1): the bytes as they are.
        {"caf\xE9.wav\r\n/m/\xE9t\xE9.mp3\r\n",
         utf8,
         Unmarked::InCodePage,
         {"caf\xE9.wav", "/m/\xE9t\xE9.mp3"}},
        {"/曲.mp3\n", utf8, Unmarked::InCodePage, {"/曲.mp3"}},
        // .m3u8 is UTF-8, mark or not.
        {"/\xE6\x9B\xB2.mp3\r\n", cp932, Unmarked::Utf8, {"/\x8B\xC8.mp3"}},
        {"/\x93\xFA.mp3\r\n", utf8, Unmarked::Utf8, {"/\x93\xFA.mp3"}},
    };
    for (const Case& c : cases) {
        const ListText read = listText(c.bytes, c.codePage, c.unmarked);
        EXPECT_EQ(textToLines(read.text), c.lines) << testing::PrintToString(c.bytes);
        EXPECT_TRUE(read.faults.empty());
    }
}

TEST(ListTextTest, AShiftJisLineWhoseBytesNameAFileKeepsThem) {
    const std::string named = "sub\\\x83\x5C.mp3";
    std::vector<std::string> asked;
    const ListText read =
        listText(shiftJisList, utf8, Unmarked::InCodePage, [&](std::string_view line) {
            asked.emplace_back(line);
            return line == named;
        });
    EXPECT_EQ(textToLines(read.text), (Lines{"#EXTM3U", "#EXTINF:215,夜明け",
                                             "..\\music\\日本語の曲.mp3", named, "ｱｲｳ.wav"}));
    // Only lines that the reading changes are asked about.
    EXPECT_EQ(asked.size(), 4u);
}

TEST(ListTextTest, AZeroByteEndsAShiftJisListToo) {
    const ListText read = listText("a\r\n\x93\xFA\0x"s, utf8);
    EXPECT_EQ(textToLines(read.text), (Lines{"a", "日"}));
    EXPECT_EQ(read.faults, (std::vector<ListFault>{{ListFault::Kind::ZeroByte, 2, ""}}));
}

TEST(ListTextTest, TheFirstCharactersBeyondAsciiTellUtf8) {
    std::string utf8Start = "/music/";
    for (int i = 0; i < 64; ++i)
        utf8Start += "曲";
    EXPECT_TRUE(readsAsUtf8(""));
    EXPECT_TRUE(readsAsUtf8(std::string(100000, 'a')));
    EXPECT_TRUE(readsAsUtf8("/曲/ソ.mp3"));
    EXPECT_FALSE(readsAsUtf8("/曲/\x83\x5C.mp3"));
    EXPECT_FALSE(readsAsUtf8(std::string(100000, 'a') + "\xE6\x9B"));
    // A list that begins as UTF-8 stays UTF-8 with the odd stray byte further on.
    EXPECT_TRUE(readsAsUtf8(utf8Start + "\x83\x5C"));
}

} // namespace
