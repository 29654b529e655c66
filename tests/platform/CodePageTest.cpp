#include "platform/CodePage.h"

#include <optional>

#include <gtest/gtest.h>

namespace {

const CodePage cp932 = CodePage::cp932();
const CodePage utf8 = CodePage::utf8();

TEST(CodePageTest, OnlyTextsOfWholeCharactersConvertExactly) {
    struct Case {
        std::string text;
        bool utf8;
        std::optional<bool> cp932; // nothing for the rules of UTF-8 alone
    };
    const Case cases[] = {
        {"", true, true},
        {"/music/a long name.mp3", true, true},
        {"/music/long name \xFF.mp3", false, false},
        {"1234567\xE6\x9B\xB2", true, true},
        {"12345678\xE6\x9B", false, true},     // cut short
        {"\xC0\x80", false, std::nullopt},     // overlong
        {"\xED\xA0\x80", false, std::nullopt}, // a surrogate
        {"\xF0\x9F\x8E\xB5", true, true},      // beyond U+FFFF
        {"\x83\x5C", false, true},             // ソ in CP932
        {"\x83", false, false},                // a lead byte alone
    };
    EXPECT_EQ(utf8.toUtf16Exactly("a曲🎵"), u"a曲🎵");
    EXPECT_EQ(cp932.toUtf16Exactly("\x83\x5C"), u"ソ");
    for (const Case& c : cases) {
        EXPECT_EQ(utf8.toUtf16Exactly(c.text).has_value(), c.utf8)
            << testing::PrintToString(c.text);
        if (c.cp932) {
            EXPECT_EQ(cp932.toUtf16Exactly(c.text).has_value(), *c.cp932)
                << testing::PrintToString(c.text);
        }
    }
}

TEST(CodePageTest, Cp932TrailBytesFollowAnOddRunOfLeadBytes) {
    struct Case {
        std::string text;
        std::size_t pos;
        bool trail;
    };
    const Case cases[] = {
        {"\x83\x5C", 1, true},         // ソ: its second byte looks like "\"
        {"\x95\x5C\x5C", 2, false},    // 表 then a real "\"
        {"\x83\x83\x5C", 2, false},    // two lead bytes pair up
        {"\x83\x83\x83\x5C", 3, true}, // three: the last pairs with the "\"
        {"a\\", 1, false},
        {"\xE0\x40", 1, true},
        {"\xFD\x5C", 1, false}, // 0xFD opens nothing
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cp932.isTrailByte(c.text, c.pos), c.trail) << testing::PrintToString(c.text);
        EXPECT_FALSE(utf8.isTrailByte(c.text, c.pos));
    }
}

TEST(CodePageTest, CharacterLengths) {
    EXPECT_EQ(cp932.charLength("\x83\x5C", 0), 2u);
    EXPECT_EQ(cp932.charLength("\x83", 0), 1u); // a lead byte at the end stands alone
    EXPECT_EQ(utf8.charLength("\xE3\x82\xBD", 0), 3u);
    EXPECT_EQ(utf8.charLength("\xE3\x82", 0), 1u); // cut short
    EXPECT_FALSE(utf8.startsCharacter("\xE3\x82\xBD", 1));
}

// A byte that no well-formed sequence reaches is a character of its own, as charLength steps
// over it: a name in CP932 or Latin-1 bytes on a UTF-8 system starts with one.
TEST(CodePageTest, MalformedUtf8BytesStartCharacters) {
    struct Case {
        std::string text;
        std::size_t pos;
        bool starts;
    };
    const Case cases[] = {
        {"/\x83\x65", 1, true},         // テ in CP932 after a delimiter
        {"\x83\x83", 1, true},          // a continuation after a continuation
        {"\xE3\x82\xBD", 2, false},     // ソ
        {"\xE3\x82/", 1, true},         // cut short: nothing reaches the 82
        {"\xF0\x9F\x8E\xB5", 3, false}, // a four-byte character
        {"\xC3\xA9\xA9", 2, true},      // é, then a stray continuation
        {"\x80\x80\x80\x80", 3, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8.startsCharacter(c.text, c.pos), c.starts) << testing::PrintToString(c.text);
}

TEST(CodePageTest, ConvertsToAndFromUtf16) {
    struct Case {
        CodePage codePage;
        std::string bytes;
        std::u16string text;
    };
    const Case cases[] = {
        {cp932, "C:\\\x83\x5C\x95\x5C", u"C:\\ソ表"},
        {cp932, "\xB1\xB2", u"ｱｲ"},
        {utf8, "C:\\ソ表", u"C:\\ソ表"},
        {utf8, "\xF0\x9F\x8E\xB5", u"\U0001F3B5"},
        {utf8, "", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.codePage.toUtf16(c.bytes), c.text);
        EXPECT_EQ(c.codePage.fromUtf16(c.text), c.bytes);
    }
}

TEST(CodePageTest, WhatCannotBeConvertedBecomesAQuestionMark) {
    EXPECT_EQ(cp932.fromUtf16(u"a\U0001F3B5b"), "a?b");
    EXPECT_EQ(cp932.fromUtf16(u"Ω€"), "\x83\xB6?");
    // Invisible characters too: a byte order mark inside a list, a zero-width space.
    EXPECT_EQ(cp932.fromUtf16(u"a\uFEFFb\u200Bc"), "a?b?c");
    EXPECT_EQ(cp932.fromUtf16(std::u16string(u"a") + char16_t(0xDC00) + u"b"), "a?b");
    EXPECT_EQ(cp932.toUtf16("a\x83"), u"a?"); // a lead byte without its second byte
    EXPECT_EQ(utf8.toUtf16("a\xFF"
                           "b"),
              u"a?b");
    EXPECT_EQ(utf8.toUtf16("\xC0\xAF"), u"?");     // overlong "/"
    EXPECT_EQ(utf8.toUtf16("\xED\xA0\x80"), u"?"); // a surrogate
    EXPECT_EQ(utf8.fromUtf16(std::u16string(1, char16_t(0xD800))), "?");
}

TEST(CodePageTest, LittleEndianUtf16EndsAtTheFirstZeroUnit) {
    EXPECT_EQ(utf16FromLittleEndian(std::string("C\0:\0\0\0x\0", 8)), u"C:");
    EXPECT_EQ(utf16FromLittleEndian(std::string("\xBD\x30", 2)), u"ソ");
    EXPECT_EQ(utf16ToLittleEndian(u"Cソ"), std::string("C\0\xBD\x30", 4));
}

} // namespace
