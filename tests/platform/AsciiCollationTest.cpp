/*
 * Checks a fast string comparison against the ICU collator it was built from. Random texts and
 * ASCII paths go through both, and a result of 0 from the shortcut means that it leaves the pair
 * undecided. The first test accepts any number of undecided pairs but no wrong decision, in many
 * locales; the second demands that few pairs stay undecided at the root. Neither is enough alone,
 * since a shortcut that answered 0 to everything would pass the first. The generators use fixed
 * seeds, so a failure comes back on the next run.
 */
#include "platform/icu/AsciiCollation.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unicode/ucol.h>
#include <unicode/ustring.h>

namespace {

// Gives -1, 0 or 1: the comparison with UCOL_GREATER is a bool that becomes 1 or 0. The tests
// compare this number directly with the shortcut's, so the shortcut has to return exactly -1 or 1
// when it decides.
int sign(UCollationResult result) {
    return result == UCOL_LESS ? -1 : result == UCOL_GREATER;
}

std::u16string utf16(const std::string& text) {
    // One unit per byte is always enough room, as UTF-8 never takes fewer bytes than UTF-16 takes
    // units: "é" is two bytes and one unit. ASCII text fills the buffer completely and leaves no
    // place for a terminator, which ICU reports only as a warning.
    std::u16string units(text.size(), u'\0');
    int32_t length = 0;
    UErrorCode error = U_ZERO_ERROR;
    u_strFromUTF8(units.data(), static_cast<int32_t>(units.size()), &length, text.data(),
                  static_cast<int32_t>(text.size()), &error);
    units.resize(static_cast<std::size_t>(length));
    return units;
}

// The collator of `locale` as the program opens its own: case ignored.
class Collator {
public:
    explicit Collator(const char* locale) {
        UErrorCode error = U_ZERO_ERROR;
        collator_ = ucol_open(locale, &error);
        // Case is a tertiary difference, so "a" and "A" come out equal here while "e" and "é"
        // still differ. A locale with colCaseLevel=yes weighs case even at this strength.
        ucol_setStrength(collator_, UCOL_SECONDARY);
    }
    ~Collator() { ucol_close(collator_); }
    // A copy would close the same ICU handle a second time.
    Collator(const Collator&) = delete;
    Collator& operator=(const Collator&) = delete;
    // The handle stays owned by this object. The tests declare the collator before the shortcut,
    // so it is destroyed after it.
    const UCollator* get() const { return collator_; }
    int compare(const std::string& a, const std::string& b) const {
        UErrorCode error = U_ZERO_ERROR;
        return sign(ucol_strcollUTF8(collator_, a.data(), static_cast<int32_t>(a.size()), b.data(),
                                     static_cast<int32_t>(b.size()), &error));
    }

private:
    UCollator* collator_;
};

// Pieces of texts: ASCII of every kind, and what tailorings join to ASCII (Czech "ch",
// Danish "aa", Hungarian "dzs", Catalan "l·"), combining marks, controls that the collator
// ignores, Japanese, a noncharacter that the root's contractions use.
const std::vector<std::string> pieces = {"a",        "A",
                                         "b",        "c",
                                         "C",        "h",
                                         "H",        "l",
                                         "L",        "s",
                                         "d",        "j",
                                         "n",        "o",
                                         "u",        "y",
                                         "z",        "Z",
                                         "0",        "1",
                                         "2",        "9",
                                         "10",       " ",
                                         "-",        "_",
                                         ".",        "/",
                                         "(",        "\t",
                                         "\x01",     "\x7F",
                                         "é",        "É",
                                         "ß",        "ž",
                                         "ñ",        "·",
                                         "\xCC\x81", "İ",
                                         "ı",        "ｱ",
                                         "音",       "ア",
                                         "ー",       "\xEF\xB7\x91",
                                         "ch",       "CH",
                                         "aa",       "dzs",
                                         "ll",       "Ll",
                                         "cs",       "ny",
                                         "th",       "w",
                                         "v"};

std::string randomText(std::mt19937& random, std::size_t longest) {
    std::string text;
    // The count is drawn once, from 0 to `longest` inclusive, so empty texts occur. It counts
    // pieces, not characters: "dzs" is one piece.
    for (std::size_t n = random() % (longest + 1); n > 0; --n)
        text += pieces[random() % pieces.size()];
    return text;
}

std::string escaped(const std::string& text) {
    std::string shown;
    // The unsigned type keeps bytes from 0x80 up positive, so both digit indexes stay within 0 to
    // 15; "é" is shown as \xC3\xA9.
    for (const unsigned char c : text) {
        if (c < 0x20 || c >= 0x7F) {
            constexpr char digits[] = "0123456789ABCDEF";
            shown += {'\\', 'x', digits[c >> 4], digits[c & 0xF]};
        } else {
            shown += static_cast<char>(c);
        }
    }
    return shown;
}

// Wherever the shortcut decides, it decides as the collator: in locales whose tailorings
// join ASCII letters, order digits as numbers, weigh case or ignore punctuation.
TEST(AsciiCollationTest, DecidesAsTheCollatorInEveryLocale) {
    const char* locales[] = {"",
                             "en",
                             "ja",
                             "cs",
                             "sk",
                             "da",
                             "hu",
                             "hr",
                             "tr",
                             "es@collation=traditional",
                             "th",
                             "sv",
                             "fi",
                             "vi",
                             "cy",
                             "ln",
                             "lt",
                             "de@colNumeric=yes",
                             "en@colCaseLevel=yes",
                             "en@colAlternate=shifted"};
    for (const char* locale : locales) {
        const Collator collator(locale);
        const AsciiCollation shortcut(collator.get());
        // Seeded anew for each locale, so all of them meet the same sequence of pairs.
        std::mt19937 random(20);
        int wrong = 0;
        // Stops a broken locale from flooding the log. A pair can fail in both encodings, so the
        // count may reach 6.
        for (int i = 0; i < 20000 && wrong < 5; ++i) {
            // The shared start moves the first difference into the text, where a contraction can
            // straddle it: a prefix ending in "c" followed by "h" in one text only makes the Czech
            // "ch".
            const std::string prefix = randomText(random, 4);
            const std::string a = prefix + randomText(random, 4);
            const std::string b = prefix + randomText(random, 4);
            const int expected = collator.compare(a, b);
            // The UTF-8 and UTF-16 overloads are held to the same expected result.
            for (const int order : {shortcut.compare(a, b), shortcut.compare(utf16(a), utf16(b))}) {
                // A decision also fails where the collator finds the texts equal, since `expected`
                // is then 0.
                if (order != 0 && order != expected) {
                    ++wrong;
                    ADD_FAILURE() << "\"" << locale << "\": " << escaped(a) << " against "
                                  << escaped(b) << " gives " << order << ", the collator "
                                  << expected;
                }
            }
        }
    }
}

// Paths that differ in their ASCII names cost the collator nothing at the root.
TEST(AsciiCollationTest, DecidesNearlyEveryComparisonOfAsciiPaths) {
    const Collator collator("");
    const AsciiCollation shortcut(collator.get());
    const std::vector<std::string> names = {"Live", "track",    "Side B",   "intro-2",
                                            "a_b",  "mix.mp3",  "Part 10",  "part 9",
                                            "LOOP", "loop (2)", "demo.flac"};
    std::mt19937 random(7);
    int decided = 0;
    constexpr int comparisons = 10000;
    for (int i = 0; i < comparisons; ++i) {
        std::string a = "/home/me/Music", b = a;
        for (int level = 0; level < 3; ++level) {
            a += "/" + names[random() % names.size()];
            b += "/" + names[random() % names.size()];
        }
        // Equal paths have no order to decide. They still count in `comparisons`, but with 11
        // names on three levels only about 1 pair in 1331 is equal, far too few to matter for the
        // limit below.
        if (a == b)
            continue;
        const int order = shortcut.compare(a, b);
        EXPECT_TRUE(order == 0 || order == collator.compare(a, b)) << a << " against " << b;
        decided += order != 0;
    }
    // More than 9000 of the 10000 pairs must be decided.
    EXPECT_GT(decided, comparisons * 9 / 10);
}

} // namespace
