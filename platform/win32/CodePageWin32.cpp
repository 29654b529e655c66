// The system code page, and CP932 conversions through Windows' own, with "?" in place of
// what cannot be converted and never a look-alike: Windows would otherwise write "\" for "¥"
// and "a" for "á".
#include "platform/CodePage.h"
#include "platform/win32/Win32.h"

#include <algorithm>

CodePage systemCodePage() {
    // Japanese Windows' 932 has rules of its own. UTF-8's suit UTF-8 and take the bytes of
    // the single-byte code pages apart soundly too; the double-byte ones of Chinese and
    // Korean Windows are not known.
    return ::GetACP() == 932 ? CodePage::cp932() : CodePage::utf8();
}

namespace {

constexpr UINT cp932 = 932;

bool isTrailByte(unsigned char byte) {
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

// Units for `bytes`, or none when they are no character of the code page.
bool convert(std::string_view bytes, std::u16string& out) {
    wchar_t units[2];
    const int length = ::MultiByteToWideChar(cp932, MB_ERR_INVALID_CHARS, bytes.data(),
                                             static_cast<int>(bytes.size()), units, 2);
    out.append(reinterpret_cast<const char16_t*>(units), static_cast<std::size_t>(length));
    return length > 0;
}

// Character by character, for a text that holds something that is none: each such byte
// becomes "?", or a lone surrogate of its own. A lead byte whose next byte cannot follow
// it stands alone, and the next byte is read afresh.
std::u16string convertByCharacters(std::string_view text, bool keepMalformedBytes) {
    const CodePage codePage = CodePage::cp932();
    std::u16string result;
    result.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t length = codePage.charLength(text, pos);
        if (length == 2 && !isTrailByte(static_cast<unsigned char>(text[pos + 1])))
            length = 1;
        const std::string_view character = text.substr(pos, length);
        if (!convert(character, result)) {
            for (std::size_t i = 0; i < (keepMalformedBytes ? length : 1); ++i) {
                result +=
                    keepMalformedBytes
                        ? static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(character[i]))
                        : u'?';
            }
        }
        pos += length;
    }
    return result;
}

} // namespace

std::u16string cp932ToUtf16(std::string_view text, bool keepMalformedBytes) {
    if (text.empty())
        return {};
    std::u16string result(text.size(), u'\0');
    const int length = ::MultiByteToWideChar(
        cp932, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
        reinterpret_cast<wchar_t*>(result.data()), static_cast<int>(result.size()));
    if (length == 0)
        return convertByCharacters(text, keepMalformedBytes);
    result.resize(static_cast<std::size_t>(length));
    return result;
}

namespace {

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The code page holds nothing past U+FFFF, so each such character becomes U+FFFF, which it
// does not hold either: one "?" per character, where Windows would write one per unit.
std::u16string withOneUnitPerCharacter(std::u16string_view text) {
    std::u16string units;
    units.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool pair =
            isHighSurrogate(text[i]) && i + 1 < text.size() && isLowSurrogate(text[i + 1]);
        units += pair ? u'\uFFFF' : text[i];
        i += pair;
    }
    return units;
}

} // namespace

std::string cp932FromUtf16(std::u16string_view text) {
    if (text.empty())
        return {};
    std::u16string units;
    if (std::any_of(text.begin(), text.end(), isHighSurrogate)) {
        units = withOneUnitPerCharacter(text);
        text = units;
    }
    std::string result(text.size() * 2, '\0');
    const int length = ::WideCharToMultiByte(cp932, WC_NO_BEST_FIT_CHARS,
                                             reinterpret_cast<const wchar_t*>(text.data()),
                                             static_cast<int>(text.size()), result.data(),
                                             static_cast<int>(result.size()), "?", nullptr);
    result.resize(static_cast<std::size_t>(length));
    return result;
}
