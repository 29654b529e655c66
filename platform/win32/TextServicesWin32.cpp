// The text services of Windows, in the user's locale as its own programs compare names.
#include "platform/CodePage.h"
#include "platform/TextServices.h"
#include "platform/win32/Win32.h"

namespace {

// wchar_t is 16 bits on Windows, so the units are read in place. Nothing ends them with a null, so
// the length must go with the pointer.
const wchar_t* wide(std::u16string_view text) {
    return reinterpret_cast<const wchar_t*>(text.data());
}

int compare(std::u16string_view a, std::u16string_view b, DWORD flags) {
    return ::CompareStringEx(LOCALE_NAME_USER_DEFAULT, flags, wide(a), static_cast<int>(a.size()),
                             wide(b), static_cast<int>(b.size()), nullptr, nullptr, 0);
}

} // namespace

// A failed comparison yields 0, which is not CSTR_EQUAL, so it counts as different.
bool caseFoldedEqual(std::u16string_view a, std::u16string_view b) {
    return compare(a, b, NORM_IGNORECASE) == CSTR_EQUAL;
}

std::u16string lowerCaseInLocale(std::u16string_view text) {
    // LCMapStringEx refuses a source length of 0, so empty text returns before the call.
    if (text.empty())
        return {};
    constexpr DWORD flags = LCMAP_LOWERCASE | LCMAP_LINGUISTIC_CASING;
    const int size = static_cast<int>(text.size());
    // Without a buffer the call only measures; the second call must use the same flags and text
    // for the size to hold. On failure the text comes back unchanged.
    const int needed = ::LCMapStringEx(LOCALE_NAME_USER_DEFAULT, flags, wide(text), size, nullptr,
                                       0, nullptr, nullptr, 0);
    if (needed <= 0)
        return std::u16string(text);
    std::u16string lowered(static_cast<std::size_t>(needed), u'\0');
    ::LCMapStringEx(LOCALE_NAME_USER_DEFAULT, flags, wide(text), size,
                    reinterpret_cast<wchar_t*>(lowered.data()), needed, nullptr, nullptr, 0);
    return lowered;
}

int collateIgnoringCase(std::u16string_view a, std::u16string_view b) {
    const int order = compare(a, b, NORM_IGNORECASE | NORM_IGNOREWIDTH);
    // CSTR_LESS_THAN (1) becomes -1, CSTR_EQUAL (2) 0 and CSTR_GREATER_THAN (3) 1; a failed call's
    // 0 also gives 0.
    return order == CSTR_LESS_THAN ? -1 : order == CSTR_GREATER_THAN;
}

int collateIgnoringCaseUtf8(std::string_view a, std::string_view b) {
    const CodePage utf8 = CodePage::utf8();
    return collateIgnoringCase(utf8.toUtf16(a), utf8.toUtf16(b));
}
