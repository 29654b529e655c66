/*
 * Checks which file names a device would refuse and what they are turned into. A table gives each
 * name with its expected problem and its replacement, and one loop runs both functions over it and
 * then examines the replacement again. Lengths count in UTF-16 units after decoding with the code
 * page, not in bytes. The last test shows that replacing can make two different names equal, so
 * callers must not take the result as unique.
 */
#include "list/DeviceName.h"

#include <gtest/gtest.h>

namespace {

// Counts pieces, not bytes: 255 times "\xC3\xA9" is 510 bytes but 255 characters.
std::string repeated(std::string_view piece, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += piece;
    return text;
}

// Decodes first, because the limit of 255 applies to UTF-16 units; a clef of four UTF-8 bytes
// counts as two.
std::size_t utf16Units(std::string_view name, const CodePage& codePage) {
    return codePage.toUtf16(name).size();
}

// "ソ" and "表" in CP932: their second byte is "\".
const std::string so = "\x83\x5C";
const std::string hyo = "\x95\x5C";

struct Case {
    std::string what;
    std::string name;
    // Holds the one problem reported, even when a name has several; without a value, the name is
    // expected back unchanged.
    std::optional<NameProblem> problem;
    std::string usable; // what replacing gives
    CodePage codePage = CodePage::utf8();
    bool asciiOnly = false;
};

TEST(DeviceNameTest, EachProblemIsFoundAndReplacingGivesANameWithoutAny) {
    const std::string clef = "\xF0\x9D\x84\x9E"; // U+1D11E, a surrogate pair in UTF-16
    // A name that is too long loses the end of its stem: 300 "x" and ".flac" keep 250 + 5 = 255
    // units. Cutting can bring up a new problem, as with 254 "x" and two blanks, where unit 255 is
    // a blank and becomes "_". The name "aux." with 300 "z" is reported as reserved although it is
    // also too long, and its replacement "aux_." leaves room for 250 "z".
    const Case cases[] = {
        {"a plain name", "Intro.mp3", std::nullopt, "Intro.mp3"},
        {"characters", "What?*.mp3", NameProblem::Characters, "What__.mp3"},
        {"a control character", "a\tb.mp3", NameProblem::Characters, "a_b.mp3"},
        {"a final dot", "end.", NameProblem::TrailingDotOrSpace, "end_"},
        {"final dots and blanks", "end. .", NameProblem::TrailingDotOrSpace, "end___"},
        {"reserved", "con.mp3", NameProblem::Reserved, "con_.mp3"},
        {"reserved without extension", "NUL", NameProblem::Reserved, "NUL_"},
        {"reserved, two extensions", "Com1.tar.gz", NameProblem::Reserved, "Com1_.tar.gz"},
        {"reserved, blank before the dot", "lpt9 .txt", NameProblem::Reserved, "lpt9 _.txt"},
        {"not reserved", "com0.mp3", std::nullopt, "com0.mp3"},
        {"a word that starts like one", "console.mp3", std::nullopt, "console.mp3"},
        {"CP932 with \\ as second byte", so + hyo + ".mp3", std::nullopt, so + hyo + ".mp3",
         CodePage::cp932()},
        {"CP932 and a refused character", so + ":" + hyo + ".mp3", NameProblem::Characters,
         so + "_" + hyo + ".mp3", CodePage::cp932()},
        {"ASCII alone: a character of two bytes", so + ".mp3", NameProblem::Characters, "_.mp3",
         CodePage::cp932(), true},
        {"ASCII alone: a surrogate pair", clef + "x.mp3", NameProblem::Characters, "_x.mp3",
         CodePage::utf8(), true},
        {"255 units", std::string(255, 'x'), std::nullopt, std::string(255, 'x')},
        {"256 units", std::string(256, 'x'), NameProblem::TooLong, std::string(255, 'x')},
        {"255 units in 510 bytes", repeated("\xC3\xA9", 255), std::nullopt,
         repeated("\xC3\xA9", 255)},
        {"the stem cut, the extension kept", std::string(300, 'x') + ".flac", NameProblem::TooLong,
         std::string(250, 'x') + ".flac"},
        {"a long \"extension\" is part of the name", "Vol. 2 - " + std::string(260, 'x'),
         NameProblem::TooLong, "Vol. 2 - " + std::string(246, 'x')},
        {"an \"extension\" of 255 units", "a." + std::string(300, 'b'), NameProblem::TooLong,
         "a." + std::string(253, 'b')},
        {"a surrogate pair is not cut in two", "x" + repeated(clef, 130), NameProblem::TooLong,
         "x" + repeated(clef, 127)},
        {"CP932 cut between characters", repeated(so, 300) + ".mp3", NameProblem::TooLong,
         repeated(so, 251) + ".mp3", CodePage::cp932()},
        {"cut to a final blank", std::string(254, 'x') + "  y", NameProblem::TooLong,
         std::string(254, 'x') + "_"},
        {"reserved and too long", "aux." + std::string(300, 'z'), NameProblem::Reserved,
         "aux_." + std::string(250, 'z')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(deviceNameProblem(c.name, c.codePage, c.asciiOnly), c.problem) << c.what;
        const std::string usable = usableDeviceName(c.name, c.codePage, c.asciiOnly);
        EXPECT_EQ(usable, c.usable) << c.what;
        // A replacement must itself pass the check, also where one repair makes room for another
        // problem, such as a cut that ends in a blank.
        EXPECT_EQ(deviceNameProblem(usable, c.codePage, c.asciiOnly), std::nullopt) << c.what;
        EXPECT_LE(utf16Units(usable, c.codePage), 255u) << c.what;
    }
}

TEST(DeviceNameTest, DifferentNamesMayBecomeOneWhenReplaced) {
    // The plan finds such names taken by an earlier file: replacing alone does not part them.
    const CodePage utf8 = CodePage::utf8();
    // Both become "a_.mp3".
    EXPECT_EQ(usableDeviceName("a?.mp3", utf8), usableDeviceName("a*.mp3", utf8));
    EXPECT_EQ(usableDeviceName("曲.mp3", utf8, true), usableDeviceName("歌.mp3", utf8, true));
    // With 261 units each, the names differ only in the last one, which the cut to 255 removes.
    const std::string longName = std::string(260, 'x');
    EXPECT_EQ(usableDeviceName(longName + "1", utf8), usableDeviceName(longName + "2", utf8));
}

} // namespace
