#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include <unicode/ucol.h>

// A shortcut through a collator's order for texts that are mostly ASCII, such as paths: the
// order of two texts is decided at their first difference in primary weight (a letter, not
// its case or accent), and where that difference lies between two ASCII characters whose
// weights the collator gives once each, those weights alone decide it, without the
// collator's work on the rest. The weights are the collator's own, found once, so the order
// is the collator's to the last text; anything else is left to the collator.
//
// What the shortcut does not decide: a difference at a character beyond ASCII or at one that
// the collator ignores, texts equal in primary weight (their case and accents decide), and
// where a tailoring makes an ASCII character part of a contraction (Czech "ch", Danish "aa")
// or of an expansion, or orders digits as numbers.
class AsciiCollation {
public:
    explicit AsciiCollation(const UCollator* collator);

    // Negative or positive when the shortcut decides the order of `a` and `b`, 0 when the
    // collator must.
    int compare(std::string_view a, std::string_view b) const;
    int compare(std::u16string_view a, std::u16string_view b) const;

private:
    template <typename Char>
    int compareUnits(std::basic_string_view<Char> a, std::basic_string_view<Char> b) const;
    template <typename Char> bool decides(std::basic_string_view<Char> text, std::size_t pos) const;

    // Flags of each ASCII character: how it may take part in a contraction.
    enum : std::uint8_t {
        // Starts a contraction whose next character is beyond ASCII ("l·" at the root):
        // decides only before ASCII or the end.
        startsWithOther = 1,
        // Follows a character beyond ASCII in a contraction: decides only after ASCII.
        followsOther = 2,
    };
    // The primary weight's rank among the ASCII characters; 0 where the shortcut never
    // decides.
    std::array<std::uint8_t, 128> rank_{};
    std::array<std::uint8_t, 128> flags_{};
};
