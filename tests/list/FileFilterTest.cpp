#include "list/FileFilter.h"

#include "platform/CodePage.h"

#include <gtest/gtest.h>

namespace {

// What users type: masks with a wildcard stay as written; without one the text names
// extensions, whatever the dots, separators and case around them.
TEST(FileFilterTest, TypedTextToMasks) {
    struct Case {
        std::string_view text;
        std::string_view mask;
    };
    const Case cases[] = {
        {"mp3", "*.mp3"},
        {".mp3", "*.mp3"},
        {"mp3;flac", "*.mp3;*.flac"},
        {"MP3 FLAC", "*.MP3;*.FLAC"},
        {" mp3, .flac;;ogg ", "*.mp3;*.flac;*.ogg"},
        {"mp3.", "*.mp3"},
        {"tar.gz", "*.tar.gz"},
        {"\"my ext\"", "\"*.my ext\""}, // quoted, so that the blank stays in the mask
        {".", "*.*"},
        {"", "*.*"},
        {" ;; ", "*.*"},
        {"*.flac;*.mp3", "*.flac;*.mp3"},
        {"track??.*", "track??.*"},
        {"*.flac mp3", "*.flac mp3"}, // with a wildcard, "mp3" is a whole name
    };
    for (const Case& c : cases) {
        const TypedFilter filter = typedFilter(c.text, PathSyntax::posix(CodePage::utf8()));
        EXPECT_EQ(filter.mask, c.mask) << c.text;
        EXPECT_EQ(filter.fault, "") << c.text;
    }
}

// A name holds no folder, so such a mask is a mistake that the user is told of; its mask
// lets nothing through, the rest of the text works.
TEST(FileFilterTest, APartWithAFolderIsAFault) {
    const PathSyntax posix = PathSyntax::posix(CodePage::utf8());
    const TypedFilter typed = typedFilter("flac ~/Music/mp3", posix);
    EXPECT_EQ(typed.mask, "*.flac;*.~/Music/mp3");
    EXPECT_EQ(typed.fault, inSystemCodePage("「~/Music/mp3」にはフォルダの区切りがあります。"
                                            "フィルタはファイルの名前にだけ合います"));
    EXPECT_NE(typedFilter("/music/*.mp3", posix).fault, "");

    // By the platform's delimiters, and never inside a double-byte character: ソ is 83 5C.
    const PathSyntax windows = PathSyntax::windows(CodePage::cp932());
    for (const std::string_view faulty : {"C:*.mp3", "music\\mp3", "a:b"})
        EXPECT_NE(typedFilter(faulty, windows).fault, "") << faulty;
    EXPECT_EQ(typedFilter("\x83\x5C", windows).fault, "");
    EXPECT_EQ(typedFilter("\x83\x5C", windows).mask, "*.\x83\x5C");
    EXPECT_EQ(typedFilter("a\\b", posix).fault, "");
}

} // namespace
