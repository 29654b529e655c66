#include "platform/TextServices.h"
#include "platform/icu/AsciiCollation.h"

#include <cstring>

#include <unicode/ucol.h>
#include <unicode/uloc.h>
#include <unicode/ustring.h>

namespace {

uint32_t foldOptions() {
    // Turkish and Azerbaijani fold the dotted and dotless i apart.
    const char* language = uloc_getDefault();
    const bool turkic =
        std::strncmp(language, "tr", 2) == 0 || std::strncmp(language, "az", 2) == 0;
    return turkic ? U_FOLD_CASE_EXCLUDE_SPECIAL_I : U_FOLD_CASE_DEFAULT;
}

// The locale to collate in. The POSIX locale's collation is code point order, case
// included, so it falls back to the root collation.
const char* collationLocale() {
    const char* locale = uloc_getDefault();
    return std::strcmp(locale, "en_US_POSIX") == 0 ? "" : locale;
}

// One collator for the process, opened on first use: opening one costs far more than a
// comparison.
UCollator* caseBlindCollator() {
    static UCollator* collator = [] {
        UErrorCode error = U_ZERO_ERROR;
        UCollator* opened = ucol_open(collationLocale(), &error);
        if (U_FAILURE(error)) {
            error = U_ZERO_ERROR;
            opened = ucol_open("", &error);
        }
        ucol_setStrength(opened, UCOL_SECONDARY);
        return opened;
    }();
    return collator;
}

// Paths are mostly ASCII: most of their comparisons are decided without the collator's work.
const AsciiCollation& asciiCollation() {
    static const AsciiCollation shortcut(caseBlindCollator());
    return shortcut;
}

int sign(UCollationResult result) {
    return result == UCOL_LESS ? -1 : result == UCOL_GREATER;
}

} // namespace

bool caseFoldedEqual(std::u16string_view a, std::u16string_view b) {
    UErrorCode error = U_ZERO_ERROR;
    const int32_t order = u_strCaseCompare(a.data(), static_cast<int32_t>(a.size()), b.data(),
                                           static_cast<int32_t>(b.size()), foldOptions(), &error);
    return U_SUCCESS(error) && order == 0;
}

std::u16string lowerCaseInLocale(std::u16string_view text) {
    const auto length = static_cast<int32_t>(text.size());
    std::u16string lowered(text.size(), u'\0');
    UErrorCode error = U_ZERO_ERROR;
    int32_t needed =
        u_strToLower(lowered.data(), length, text.data(), length, uloc_getDefault(), &error);
    if (error == U_BUFFER_OVERFLOW_ERROR) {
        // Some letters grow ("İ" is "i" and a combining dot in most languages).
        lowered.resize(static_cast<std::size_t>(needed));
        error = U_ZERO_ERROR;
        needed =
            u_strToLower(lowered.data(), needed, text.data(), length, uloc_getDefault(), &error);
    }
    if (U_FAILURE(error))
        return std::u16string(text);
    lowered.resize(static_cast<std::size_t>(needed));
    return lowered;
}

int collateIgnoringCase(std::u16string_view a, std::u16string_view b) {
    if (const int order = asciiCollation().compare(a, b))
        return order;
    return sign(ucol_strcoll(caseBlindCollator(), a.data(), static_cast<int32_t>(a.size()),
                             b.data(), static_cast<int32_t>(b.size())));
}

int collateIgnoringCaseUtf8(std::string_view a, std::string_view b) {
    if (const int order = asciiCollation().compare(a, b))
        return order;
    UErrorCode error = U_ZERO_ERROR;
    return sign(ucol_strcollUTF8(caseBlindCollator(), a.data(), static_cast<int32_t>(a.size()),
                                 b.data(), static_cast<int32_t>(b.size()), &error));
}
