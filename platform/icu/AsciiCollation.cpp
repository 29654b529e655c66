#include "platform/icu/AsciiCollation.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <unicode/uset.h>

namespace {

struct CloseCollator {
    void operator()(UCollator* collator) const { ucol_close(collator); }
};
struct CloseSet {
    void operator()(USet* set) const { uset_close(set); }
};

constexpr bool isAscii(unsigned unit) {
    return unit < 0x80;
}

// The first position from `pos` on where the texts differ, or `end`; eight bytes at a time,
// as paths share long beginnings.
std::size_t firstDifference(std::string_view a, std::string_view b, std::size_t pos,
                            std::size_t end) {
    for (std::uint64_t x, y; pos + sizeof x <= end; pos += sizeof x) {
        std::memcpy(&x, a.data() + pos, sizeof x);
        std::memcpy(&y, b.data() + pos, sizeof y);
        if (x != y)
            break;
    }
    while (pos < end && a[pos] == b[pos])
        ++pos;
    return pos;
}

std::size_t firstDifference(std::u16string_view a, std::u16string_view b, std::size_t pos,
                            std::size_t end) {
    while (pos < end && a[pos] == b[pos])
        ++pos;
    return pos;
}

unsigned unitOf(char unit) {
    return static_cast<unsigned char>(unit);
}

unsigned unitOf(char16_t unit) {
    return unit;
}

// The item of a set of contractions or expansions: a string, or empty for a range of single
// characters (`first` to `last`).
std::u16string itemOf(const USet* set, int32_t item, UChar32& first, UChar32& last) {
    UErrorCode error = U_ZERO_ERROR;
    const int32_t length = uset_getItem(set, item, &first, &last, nullptr, 0, &error);
    std::u16string text(static_cast<std::size_t>(std::max(length, 0)), u'\0');
    error = U_ZERO_ERROR;
    uset_getItem(set, item, &first, &last, text.data(), length, &error);
    return text;
}

} // namespace

AsciiCollation::AsciiCollation(const UCollator* collator) {
    UErrorCode error = U_ZERO_ERROR;
    // Digits weighed as numbers are weighed by their runs, not one by one.
    if (ucol_getAttribute(collator, UCOL_NUMERIC_COLLATION, &error) != UCOL_OFF || U_FAILURE(error))
        return;
    const std::unique_ptr<UCollator, CloseCollator> primary(ucol_clone(collator, &error));
    const std::unique_ptr<USet, CloseSet> contractions(uset_openEmpty());
    const std::unique_ptr<USet, CloseSet> expansions(uset_openEmpty());
    ucol_getContractionsAndExpansions(collator, contractions.get(), expansions.get(), true, &error);
    if (U_FAILURE(error))
        return;
    // Weights alone: a case level would tell "C" from "c" even at the first strength.
    ucol_setStrength(primary.get(), UCOL_PRIMARY);
    ucol_setAttribute(primary.get(), UCOL_CASE_LEVEL, UCOL_OFF, &error);

    // An ASCII character next to another in a contraction, or one that expands, is left to
    // the collator; one next to a character beyond ASCII only where that one is absent.
    std::array<bool, 128> excluded{};
    for (const USet* set : {contractions.get(), expansions.get()}) {
        for (int32_t item = 0; item < uset_getItemCount(set); ++item) {
            UChar32 first = 0, last = -1;
            const std::u16string text = itemOf(set, item, first, last);
            if (text.empty()) {
                for (UChar32 c = first; c <= last && c < 128; ++c)
                    excluded[static_cast<std::size_t>(c)] = true;
            }
            for (std::size_t i = 0; i < text.size(); ++i) {
                const char16_t c = text[i];
                if (!isAscii(c))
                    continue;
                if (i > 0 && !isAscii(text[i - 1]))
                    flags_[c] |= followsOther;
                else if (i == 0 && text.size() > 1 && !isAscii(text[1]))
                    flags_[c] |= startsWithOther;
                else
                    excluded[c] = true;
            }
        }
    }

    // The rest in the order of their primary weights, leaving out those that have none.
    std::vector<char16_t> weighed;
    for (char16_t c = 0; c < 128; ++c) {
        if (!excluded[c] && ucol_strcoll(primary.get(), &c, 1, u"", 0) != UCOL_EQUAL)
            weighed.push_back(c);
    }
    const auto compare = [&](char16_t a, char16_t b) {
        return ucol_strcoll(primary.get(), &a, 1, &b, 1);
    };
    std::stable_sort(weighed.begin(), weighed.end(),
                     [&](char16_t a, char16_t b) { return compare(a, b) == UCOL_LESS; });
    std::uint8_t rank = 0;
    for (std::size_t i = 0; i < weighed.size(); ++i) {
        if (i == 0 || compare(weighed[i - 1], weighed[i]) != UCOL_EQUAL)
            ++rank;
        rank_[weighed[i]] = rank;
    }
}

int AsciiCollation::compare(std::string_view a, std::string_view b) const {
    return compareUnits(a, b);
}

int AsciiCollation::compare(std::u16string_view a, std::u16string_view b) const {
    return compareUnits(a, b);
}

// The weighed ASCII character at `pos` gives the weight there: no contraction takes it in.
template <typename Char>
bool AsciiCollation::decides(std::basic_string_view<Char> text, std::size_t pos) const {
    const unsigned c = unitOf(text[pos]);
    if (rank_[c] == 0)
        return false;
    if ((flags_[c] & followsOther) && pos > 0 && !isAscii(unitOf(text[pos - 1])))
        return false;
    return !(flags_[c] & startsWithOther) || pos + 1 == text.size() ||
           isAscii(unitOf(text[pos + 1]));
}

template <typename Char>
int AsciiCollation::compareUnits(std::basic_string_view<Char> a,
                                 std::basic_string_view<Char> b) const {
    const std::size_t common = std::min(a.size(), b.size());
    std::size_t pos = 0;
    for (; (pos = firstDifference(a, b, pos, common)) < common; ++pos) {
        const unsigned x = unitOf(a[pos]), y = unitOf(b[pos]);
        if (!isAscii(x) || !isAscii(y) || !decides(a, pos) || !decides(b, pos))
            return 0;
        if (rank_[x] != rank_[y])
            return rank_[x] < rank_[y] ? -1 : 1;
    }
    // Equal in weight as far as the shorter goes: the longer is greater when its next
    // character has a weight, else the collator looks further.
    if (a.size() == b.size())
        return 0;
    const bool aLonger = a.size() > b.size();
    const std::basic_string_view<Char> longer = aLonger ? a : b;
    if (!isAscii(unitOf(longer[pos])) || !decides(longer, pos))
        return 0;
    return aLonger ? 1 : -1;
}
