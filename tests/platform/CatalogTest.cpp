#include "platform/Catalog.h"

#include "platform/CodePage.h"
#include "platform/Language.h"

#ifndef _WIN32
#include "support/ScopedLocale.h"
#endif

#include <functional>
#include <optional>

#include <gtest/gtest.h>

namespace {

#ifndef _WIN32
// The POSIX locale variables; Windows has its user interface language instead.
TEST(CatalogTest, TheLocaleChoosesTheLanguage) {
    using L = Language;
    const std::nullopt_t none = std::nullopt;
    struct Case {
        std::optional<std::string> all, messages, lang;
        Language language;
    };
    const Case cases[] = {
        {none, none, none, L::Japanese},
        {none, none, "C", L::Japanese},
        {none, none, "POSIX", L::Japanese},
        {none, none, "C.UTF-8", L::Japanese},
        {none, none, "ja_JP.UTF-8", L::Japanese},
        {none, none, "ja", L::Japanese},
        {none, none, "en_US.UTF-8", L::English},
        {none, none, "de_DE.UTF-8", L::English},
        {none, none, "", L::Japanese},
        {none, "ja_JP.eucJP", "en_US.UTF-8", L::Japanese}, // LC_MESSAGES before LANG
        {"fr_FR.UTF-8", "ja_JP.UTF-8", "C", L::English},   // LC_ALL before both
        {"", "de_DE.UTF-8", "ja_JP.UTF-8", L::English},    // an empty one counts as unset
    };
    for (const Case& c : cases) {
        const ScopedLocale locale(c.all, c.messages, c.lang);
        EXPECT_EQ(userLanguage(), c.language)
            << c.all.value_or("-") << " " << c.messages.value_or("-") << " "
            << c.lang.value_or("-");
    }
}
#endif

TEST(CatalogTest, TextsInBothLanguagesWithTheirArguments) {
    struct Case {
        std::function<std::string()> text;
        std::string inJapanese, inEnglish;
    };
    const Case cases[] = {
        {[] { return userText("ファイル %1 は開けません", {"/a.m3u"}); },
         "ファイル /a.m3u は開けません", "Cannot open file /a.m3u"},
        {[] { return userText("リスト %1", {"12"}); }, "リスト 12", "Entries: 12"},
        {[] {
             return userText("%1 個をコピー、%2 個は既にあり、%3 個は失敗しました",
                             {"3", "1", "0"});
         },
         "3 個をコピー、1 個は既にあり、0 個は失敗しました", "3 copied, 1 already there, 0 failed"},
        // Not in the catalog: as it is; a "%" before no argument stays.
        {[] { return userText("未訳 %1 100%", {"x"}); }, "未訳 x 100%", "未訳 x 100%"},
    };
    for (const Case& c : cases) {
        useLanguage(Language::English);
        EXPECT_EQ(c.text(), inSystemCodePage(c.inEnglish));
        useLanguage(Language::Japanese);
        EXPECT_EQ(c.text(), inSystemCodePage(c.inJapanese));
    }
}

// Our texts are written in UTF-8; a program whose code page is CP932 shows them in CP932.
TEST(CatalogTest, TextsComeInTheSystemCodePage) {
    if (systemCodePage() != CodePage::cp932())
        GTEST_SKIP() << "the system code page is not CP932";
    EXPECT_EQ(userText("リスト %1", {"12"}), "\x83\x8A\x83\x58\x83\x67 12");
}

// A path goes in byte for byte, and is not read for "%2".
TEST(CatalogTest, ArgumentsPassUnchanged) {
    const std::string path = "/a/%2\xFF\x82.m3u";
    EXPECT_EQ(userText("ファイル %1 は開けません", {path}),
              inSystemCodePage("ファイル ") + path + inSystemCodePage(" は開けません"));
}

TEST(CatalogTest, PoTranslations) {
    const std::string po = R"(# a comment
msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"

msgid "一"
msgstr "one"

#, fuzzy
msgid "二"
msgstr "two, maybe"

#, c-format
msgid "三 \"%1\""
msgstr ""
"three \"%1\"\n"
"\ttabbed \\ back"
msgid "四"
msgstr ""
)";
    const std::unordered_map<std::string, std::string> expected = {
        {"一", "one"},
        {"三 \"%1\"", "three \"%1\"\n\ttabbed \\ back"},
    };
    EXPECT_EQ(poTranslations(po), expected);
}

} // namespace
