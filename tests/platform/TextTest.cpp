#include "platform/Text.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <unicode/uloc.h>
#endif

namespace {

const CodePage utf8 = CodePage::utf8();
const CodePage cp932 = CodePage::cp932();

TEST(TextTest, SameTextIgnoresCaseAndNothingElse) {
    struct Case {
        std::string a, b;
        bool same;
    };
    const Case cases[] = {
        {"*.MP3", "*.mp3", true},
        {"Ab", "aB", true},
        {"ＡＢＣ", "ａｂｃ", true}, // full-width letters have case too
        {"Ärger", "äRGER", true},
        {"ΣΑΣ", "σας", true},
        {"straße", "STRASSE", true}, // one character may fold to two
        {"ABC", "ＡＢＣ", false},    // full-width and half-width differ
        {"あ", "ア", false},         // hiragana and katakana differ
        {"ｱ", "ア", false},
        {"e", "é", false},
        {"*.mp3", "*.mp3 ", false},
        {"", "", true},
        {"a\xFF", "A\xFF", true}, // undecodable bytes compare as themselves
        {"a\xFF", "a\xFE", false},
        {"\xFF", "?", false},
        {"\xE3\x81", "\xE3\x82", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sameText(c.a, c.b, utf8), c.same) << c.a << " / " << c.b;
}

TEST(TextTest, SameTextInCp932) {
    EXPECT_TRUE(sameText("\x82\x60", "\x82\x81", cp932));  // Ａ and ａ
    EXPECT_FALSE(sameText("\x82\xA0", "\x83\x41", cp932)); // あ and ア
    EXPECT_TRUE(sameText("C:\\\x83\x5C.MP3", "c:\\\x83\x5C.mp3", cp932));
    EXPECT_FALSE(sameText("a\x83", "a\x84", cp932)); // lead bytes without their second byte
}

TEST(TextTest, LowerCase) {
    struct Case {
        std::string text;
        CodePage codePage;
        std::string lowered;
    };
    const Case cases[] = {
        {"*.MP3;*.Wav", utf8, "*.mp3;*.wav"},
#ifdef _WIN32
        {"ÄRGER ΣΑΣ", utf8, "ärger σασ"}, // Windows lowers letter by letter: no final sigma
#else
        {"ÄRGER ΣΑΣ", utf8, "ärger σας"},
#endif
        {"ＡＢ", utf8, "ａｂ"},
        // Unreadable bytes stay as they are, and become no "?".
        {"A\xFF\xC3"
         "B",
         utf8,
         "a\xFF\xC3"
         "b"},
        {"\x82\x60"
         "B",
         cp932,
         "\x82\x81"
         "b"},                           // full-width Ａ
        {"\x83\x41", cp932, "\x83\x41"}, // ア: its second byte "A" is no letter
        {"\x83\x41Z\x83", cp932, "\x83\x41z\x83"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lowerCase(c.text, c.codePage), c.lowered) << testing::PrintToString(c.text);
}

#ifndef _WIN32
// ICU's default locale stands for the user's; Windows keeps the user's locale for the whole
// session, out of a test's reach.
TEST(TextTest, LowerCaseFollowsTheLocale) {
    const std::string before = uloc_getDefault();
    UErrorCode error = U_ZERO_ERROR;
    uloc_setDefault("tr_TR", &error);
    const std::string turkish = lowerCase("FILE.MIDI", utf8);
    uloc_setDefault(before.c_str(), &error);
    EXPECT_EQ(turkish, "fıle.mıdı");
    EXPECT_EQ(lowerCase("İ", utf8), "i\u0307");
}
#endif

TEST(TextTest, ReplaceAllIgnoringCase) {
    struct Case {
        CodePage codePage;
        std::string text, pattern, replacement, result;
    };
    const Case cases[] = {
        {utf8, "/Music/a.mp3", "/music/", "", "a.mp3"},
        {utf8, "aAa", "a", "b", "bbb"},
        {utf8, "aaa", "aa", "x", "xa"}, // the scan goes on after a match
        {utf8, "abc", "", "x", "abc"},  // an empty pattern changes nothing
        {utf8, "ÄbÄB", "äb", "-", "--"},
        {utf8, "Keep CASE", "case", "x", "Keep x"},
        {cp932, "C:\\Music\\a.mp3", "c:\\MUSIC\\", "", "a.mp3"},
        // A match never starts on the second byte of ソ (83 5C) or ア (83 41).
        {cp932, "\x83\x5C\\", "\\", "/", "\x83\x5C/"},
        {cp932,
         "\x83\x41"
         "a",
         "A", "b",
         "\x83\x41"
         "b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(replaceAllIgnoreCase(c.text, c.pattern, c.replacement, c.codePage), c.result)
            << c.text;
}

TEST(TextTest, SplitsCommaText) {
    using Items = std::vector<std::string>;
    struct Case {
        std::string text;
        Items items;
    };
    const Case cases[] = {
        {"*.wav,*.mp3", {"*.wav", "*.mp3"}},
        {"*.mpg,*.mpeg,*.avi,*.mov,*.dat,*.wmv,*.mp2,*.mpe,",
         {"*.mpg", "*.mpeg", "*.avi", "*.mov", "*.dat", "*.wmv", "*.mp2", "*.mpe"}},
        {"  a , b", {"a", "b"}},
        {"a b\tc", {"a", "b", "c"}},
        {"a,,b", {"a", "", "b"}},
        {",a", {"", "a"}},
        {"a, ,b", {"a", "", "b"}},
        {"\"a b\",c", {"a b", "c"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"\"open", {"open"}},
        {"", {}},
        {" \x01 ", {}},
        {"音楽,曲", {"音楽", "曲"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitCommaText(c.text, utf8), c.items) << c.text;
}

TEST(TextTest, SplitsCommaTextByWholeCharacters) {
    // The byte after a lead byte belongs to it, even where it looks like a comma.
    EXPECT_EQ(splitCommaText("\x81\x41,x", cp932), (std::vector<std::string>{"\x81\x41", "x"}));
    EXPECT_EQ(splitCommaText("\x81,x", cp932), (std::vector<std::string>{"\x81,x"}));
}

TEST(TextTest, LinesToTextEndsEveryLineWithCrLf) {
    EXPECT_EQ(linesToText({}), "");
    EXPECT_EQ(linesToText({""}), "\r\n");
    EXPECT_EQ(linesToText({"C:\\a.mp3", "b.wav"}), "C:\\a.mp3\r\nb.wav\r\n");
}

TEST(TextTest, TextToLines) {
    using Lines = std::vector<std::string>;
    struct Case {
        std::string text;
        Lines lines;
    };
    const Case cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\r\rb", {"a", "", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"\r\n", {""}},
        {"", {}},
        {std::string("a\r\nb\0c\r\n", 8), {"a", "b"}},
        {std::string("\0a", 2), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(textToLines(c.text), c.lines) << testing::PrintToString(c.text);
}

} // namespace
