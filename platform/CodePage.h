#pragma once

#include <optional>
#include <string>
#include <string_view>

// A code page in which the program's byte strings are written. Two are known: UTF-8 (the
// system code page on Linux) and CP932 (Japanese Windows), whose double-byte characters
// must be taken apart as wholes: their second byte may look like "\" or ".".
class CodePage {
public:
    enum class Id { Utf8, Cp932 };

    static CodePage utf8() { return CodePage(Id::Utf8); }
    static CodePage cp932() { return CodePage(Id::Cp932); }

    Id id() const { return id_; }
    bool operator==(const CodePage&) const = default;

    // CP932: 0x81-0x9F and 0xE0-0xFC open a double-byte character.
    bool isLeadByte(unsigned char byte) const;

    // Bytes of the character that starts at `pos` (at least 1, never past the end).
    std::size_t charLength(std::string_view text, std::size_t pos) const;

    // True when the byte at `pos` is the second byte of a double-byte character: an odd
    // number of lead bytes directly precede it. Never true under UTF-8, whose multi-byte
    // characters hold no ASCII bytes.
    bool isTrailByte(std::string_view text, std::size_t pos) const;

    // Whether a character starts at `pos`: not a trail byte, nor a UTF-8 continuation byte
    // of a well-formed sequence. A malformed byte starts a character of its own.
    bool startsCharacter(std::string_view text, std::size_t pos) const;

    // The conversion to UTF-16 when every byte belongs to a character of the code page, so
    // that it is exact; nothing otherwise.
    std::optional<std::u16string> toUtf16Exactly(std::string_view text) const;

    // Conversions over the whole text. What the target cannot hold, and malformed input,
    // become "?".
    std::u16string toUtf16(std::string_view text) const;
    // As toUtf16, but each malformed byte becomes a lone surrogate of its own (U+DC00 plus
    // the byte), so that texts which differ only in bytes that are no characters compare
    // different.
    std::u16string toComparableUtf16(std::string_view text) const;
    std::string fromUtf16(std::u16string_view text) const;

private:
    explicit CodePage(Id id)
        : id_(id) {}

    Id id_;
};

// The code page of the platform's byte strings: UTF-8 here.
CodePage systemCodePage();

// A text written in UTF-8, as the program's own texts are, in the system code page.
std::string inSystemCodePage(std::string_view utf8);

// The code point at `pos` of a UTF-16 text, and `pos` moved past it: a surrogate pair gives
// one code point, a lone surrogate stands for itself.
char32_t nextCodePoint(std::u16string_view text, std::size_t& pos);

// A UTF-16 text kept in a buffer of code units, little- or big-endian, ends at its first
// zero unit.
std::u16string utf16FromLittleEndian(std::string_view bytes);
std::u16string utf16FromBigEndian(std::string_view bytes);
std::string utf16ToLittleEndian(std::u16string_view text);

// The two conversions that depend on the text services (ICU here).
std::u16string cp932ToUtf16(std::string_view text, bool keepMalformedBytes = false);
std::string cp932FromUtf16(std::u16string_view text);
