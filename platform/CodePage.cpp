/*
 * Converts text between UTF-8, CP932 and UTF-16, and finds where characters begin and end in a
 * byte string. UTF-16 is the pivot: a text bound for another code page is first widened to UTF-16
 * units, then narrowed again. One strict UTF-8 decoder serves both the conversions and the
 * stepping functions, so they agree on which bytes are malformed. Malformed bytes become either a
 * question mark or lone low surrogates, depending on whether the caller must still tell them
 * apart. The last functions turn raw byte buffers into UTF-16 units and back.
 */
#include "platform/CodePage.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>

namespace {

constexpr char16_t replacementUnit = u'?';

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Length of a well-formed UTF-8 sequence at `pos`, or 0 when it is malformed (overlong
// forms, surrogates and code points past U+10FFFF included).
std::size_t utf8SequenceLength(std::string_view text, std::size_t pos, char32_t& codePoint) {
    // `pos` must lie within the text. `codePoint` has a meaning only when the result is not 0: a
    // failure may leave it unset or half built.
    const auto byte = static_cast<unsigned char>(text[pos]);
    std::size_t length;
    char32_t minimum;
    if (byte < 0x80) {
        codePoint = byte;
        return 1;
    } else if (byte >= 0xC2 && byte <= 0xDF) {
        length = 2, minimum = 0x80, codePoint = byte & 0x1F;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        length = 3, minimum = 0x800, codePoint = byte & 0x0F;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        length = 4, minimum = 0x10000, codePoint = byte & 0x07;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the text is malformed; checking here keeps the loop below
    // within bounds.
    if (pos + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if (!isContinuation(next))
            return 0;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // The lead byte alone does not rule out every bad form: E0 80 80 passes the loop but decodes
    // to 0, below the minimum of 0x800 for three bytes.
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

// Tells in `malformed`, when given, whether any bytes were.
std::u16string utf8ToUtf16(std::string_view text, bool keepMalformedBytes,
                           bool* malformed = nullptr) {
    // No sequence gives more units than it has bytes, so the units are stored in place
    // rather than appended one by one: whole list files pass through here.
    std::u16string result(text.size(), u'\0');
    std::size_t out = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t codePoint;
        const std::size_t length = utf8SequenceLength(text, pos, codePoint);
        if (length == 0) {
            if (malformed)
                *malformed = true;
            // The bad byte and the continuation bytes after it form one run. E3 81 41 gives a
            // single "?" and then "A", or, when bytes are kept, DCE3 DC81 and then "A". The
            // stepping in charLength differs: it takes malformed bytes one at a time.
            const std::size_t start = pos++;
            while (pos < text.size() && isContinuation(static_cast<unsigned char>(text[pos])))
                ++pos;
            if (!keepMalformedBytes)
                result[out++] = replacementUnit;
            for (std::size_t i = start; keepMalformedBytes && i < pos; ++i)
                result[out++] = static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(text[i]));
            continue;
        }
        if (codePoint >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600: its upper ten bits, 0x3D, give D83D and its lower
            // ten, 0x200, give DE00.
            codePoint -= 0x10000;
            result[out++] = static_cast<char16_t>(0xD800 + (codePoint >> 10));
            result[out++] = static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
        } else {
            result[out++] = static_cast<char16_t>(codePoint);
        }
        pos += length;
    }
    result.resize(out);
    return result;
}

// The caller must have replaced surrogates already, as they would be encoded here like any other
// value. U+3042 takes the three-byte branch and gives E3 81 82.
void appendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

std::string utf16ToUtf8(std::u16string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char32_t codePoint = nextCodePoint(text, i);
        // nextCodePoint joins proper pairs, so a surrogate seen here is a lone one, which UTF-8
        // cannot hold. The units that stand for kept malformed bytes therefore do not survive the
        // way back.
        if (codePoint >= 0xD800 && codePoint <= 0xDFFF)
            result += '?';
        else
            appendUtf8(result, codePoint);
    }
    return result;
}

} // namespace

char32_t nextCodePoint(std::u16string_view text, std::size_t& pos) {
    // `pos` must be before the end of the text. A high surrogate that is the last unit, or has no
    // low one after it, is returned alone, and the next call starts at the unit after it.
    const char32_t unit = text[pos++];
    if (unit >= 0xD800 && unit <= 0xDBFF && pos < text.size() && text[pos] >= 0xDC00 &&
        text[pos] <= 0xDFFF)
        return 0x10000 + ((unit - 0xD800) << 10) + (text[pos++] - 0xDC00);
    return unit;
}

bool CodePage::isLeadByte(unsigned char byte) const {
    return id_ == Id::Cp932 && ((byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC));
}

std::size_t CodePage::charLength(std::string_view text, std::size_t pos) const {
    const auto byte = static_cast<unsigned char>(text[pos]);
    // A lead byte that ends the text counts as one byte, so that a caller adding the length never
    // steps past the end.
    if (id_ == Id::Cp932)
        return isLeadByte(byte) && pos + 1 < text.size() ? 2 : 1;
    char32_t ignored;
    const std::size_t length = utf8SequenceLength(text, pos, ignored);
    return length == 0 ? 1 : length;
}

bool CodePage::isTrailByte(std::string_view text, std::size_t pos) const {
    if (id_ != Id::Cp932)
        return false;
    // Any byte that is not a lead byte ends a character, so only the unbroken run of lead bytes
    // before `pos` matters, and these pair up from its start. In 83 5C one lead precedes 5C, which
    // is a second byte; in 83 83 5C two do, and 5C is a character of its own.
    std::size_t leads = 0;
    while (pos > leads && isLeadByte(static_cast<unsigned char>(text[pos - leads - 1])))
        ++leads;
    return leads % 2 == 1;
}

bool CodePage::startsCharacter(std::string_view text, std::size_t pos) const {
    if (id_ == Id::Cp932)
        return !isTrailByte(text, pos);
    if (!isContinuation(static_cast<unsigned char>(text[pos])))
        return true;
    // A continuation byte is inside a character only when a well-formed sequence that
    // starts before it reaches it. Else it is a malformed byte and a character of its own,
    // as charLength steps over it: the first byte of a CP932 name on a UTF-8 system, say.
    for (std::size_t back = 1; back <= 3 && back <= pos; ++back) {
        if (isContinuation(static_cast<unsigned char>(text[pos - back])))
            continue;
        char32_t ignored;
        // The nearest byte that is no continuation decides. For the last byte of E3 81 82 it is
        // E3, two back, with a length of 3: the byte is inside. A length of 0, or one that ends
        // before `pos`, leaves the byte on its own.
        return utf8SequenceLength(text, pos - back, ignored) <= back;
    }
    // Either the text starts with continuation bytes up to here or three of them precede this one,
    // more than the longest sequence, of four bytes, can hold.
    return true;
}

std::optional<std::u16string> CodePage::toUtf16Exactly(std::string_view text) const {
    if (id_ == Id::Utf8) {
        // The flag is needed because a "?" in the result could equally be one that the text itself
        // contains.
        bool malformed = false;
        std::u16string units = utf8ToUtf16(text, false, &malformed);
        return malformed ? std::nullopt : std::optional(std::move(units));
    }
    // Only malformed bytes come out as low surrogates: CP932 has nothing beyond U+FFFF.
    std::u16string units = cp932ToUtf16(text, true);
    if (std::any_of(units.begin(), units.end(),
                    [](char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }))
        return std::nullopt;
    return units;
}

std::u16string CodePage::toUtf16(std::string_view text) const {
    return id_ == Id::Cp932 ? cp932ToUtf16(text) : utf8ToUtf16(text, false);
}

std::u16string CodePage::toComparableUtf16(std::string_view text) const {
    return id_ == Id::Cp932 ? cp932ToUtf16(text, true) : utf8ToUtf16(text, true);
}

std::string CodePage::fromUtf16(std::u16string_view text) const {
    return id_ == Id::Cp932 ? cp932FromUtf16(text) : utf16ToUtf8(text);
}

namespace {

// `highByte` is the place of the high byte within each pair: 1 for little-endian, 0 for
// big-endian. With 1, the bytes 41 00 give 0x0041. An odd byte at the end is ignored.
std::u16string utf16FromBytes(std::string_view bytes, std::size_t highByte) {
    std::u16string result;
    result.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto unit =
            static_cast<char16_t>(static_cast<unsigned char>(bytes[i + 1 - highByte]) |
                                  (static_cast<unsigned char>(bytes[i + highByte]) << 8));
        if (unit == 0)
            break;
        result += unit;
    }
    return result;
}

} // namespace

std::u16string utf16FromLittleEndian(std::string_view bytes) {
    return utf16FromBytes(bytes, 1);
}

std::u16string utf16FromBigEndian(std::string_view bytes) {
    return utf16FromBytes(bytes, 0);
}

std::string inSystemCodePage(std::string_view utf8) {
    const CodePage codePage = systemCodePage();
    // Under UTF-8 the bytes are returned as they are, malformed ones included; only the path
    // through UTF-16 puts "?" in their place.
    if (codePage == CodePage::utf8())
        return std::string(utf8);
    return codePage.fromUtf16(CodePage::utf8().toUtf16(utf8));
}

std::string utf16ToLittleEndian(std::u16string_view text) {
    // Two bytes for each unit and no zero unit at the end: a caller whose buffer needs one must
    // add it.
    std::string result(text.size() * 2, '\0');
    // Here the units are already in that byte order.
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(result.data(), text.data(), result.size());
        return result;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        result[2 * i] = static_cast<char>(text[i] & 0xFF);
        result[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
    return result;
}
