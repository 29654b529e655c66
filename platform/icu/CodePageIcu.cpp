// CP932 conversions through ICU's "windows-932" converter, with "?" in place of what
// cannot be converted, as the Windows conversion does with its default settings.
#include "platform/CodePage.h"

#include <memory>

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

namespace {

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// ICU calls this for a byte sequence it cannot convert, with error set; clearing it lets the
// conversion go on, and one "?" stands for the whole sequence.
void toUnicodeQuestionMark(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                           UConverterCallbackReason reason, UErrorCode* error) {
    // Reasons above UCNV_IRREGULAR announce a reset, close or clone of the converter, where there
    // is nothing to write.
    if (reason > UCNV_IRREGULAR)
        return;
    *error = U_ZERO_ERROR;
    const UChar questionMark = u'?';
    ucnv_cbToUWriteUChars(args, &questionMark, 1, 0, error);
}

void toUnicodeKeepingBytes(const void*, UConverterToUnicodeArgs* args, const char* bytes,
                           int32_t length, UConverterCallbackReason reason, UErrorCode* error) {
    if (reason > UCNV_IRREGULAR)
        return;
    *error = U_ZERO_ERROR;
    for (int32_t i = 0; i < length && U_SUCCESS(*error); ++i) {
        // Byte 0x81 becomes 0xDC81, a lone low surrogate that no readable character yields, so
        // different malformed bytes stay different.
        const auto unit = static_cast<UChar>(0xDC00 + static_cast<unsigned char>(bytes[i]));
        ucnv_cbToUWriteUChars(args, &unit, 1, 0, error);
    }
}

// ICU's own substitution drops default-ignorable characters (U+FEFF, U+200B) without a
// trace; they must become "?" like anything else the code page lacks.
void fromUnicodeQuestionMark(const void*, UConverterFromUnicodeArgs* args, const UChar*, int32_t,
                             UChar32, UConverterCallbackReason reason, UErrorCode* error) {
    if (reason > UCNV_IRREGULAR)
        return;
    *error = U_ZERO_ERROR;
    // Called once per code point, so a surrogate pair gives one "?". The units written by
    // toUnicodeKeepingBytes become "?" too, not their old bytes.
    ucnv_cbFromUWriteBytes(args, "?", 1, 0, error);
}

// Null when the converter cannot be opened; both conversions then return an empty text. The flag
// matters only for reading CP932.
Converter openCp932(bool keepMalformedBytes = false) {
    UErrorCode error = U_ZERO_ERROR;
    Converter converter(ucnv_open("windows-932", &error));
    if (U_FAILURE(error))
        return nullptr;
    ucnv_setToUCallBack(converter.get(),
                        keepMalformedBytes ? toUnicodeKeepingBytes : toUnicodeQuestionMark, nullptr,
                        nullptr, nullptr, &error);
    ucnv_setFromUCallBack(converter.get(), fromUnicodeQuestionMark, nullptr, nullptr, nullptr,
                          &error);
    return converter;
}

} // namespace

std::u16string cp932ToUtf16(std::string_view text, bool keepMalformedBytes) {
    Converter converter = openCp932(keepMalformedBytes);
    if (!converter || text.empty())
        return {};
    // One unit per byte is enough: a character takes one or two bytes and gives one unit, and a
    // replaced byte or sequence gives no more.
    std::u16string result(text.size(), u'\0');
    UErrorCode error = U_ZERO_ERROR;
    const int32_t length =
        ucnv_toUChars(converter.get(), result.data(), static_cast<int32_t>(result.size()),
                      text.data(), static_cast<int32_t>(text.size()), &error);
    // A result that fills the buffer leaves no room for a terminating zero; ICU only warns of
    // that, and U_SUCCESS accepts warnings. A failure gives an empty text.
    result.resize(U_SUCCESS(error) ? static_cast<std::size_t>(length) : 0);
    return result;
}

std::string cp932FromUtf16(std::u16string_view text) {
    Converter converter = openCp932();
    if (!converter || text.empty())
        return {};
    // Two bytes per unit is the most CP932 needs: "aあ" reserves 4, and the final resize keeps 3.
    std::string result(text.size() * 2, '\0');
    UErrorCode error = U_ZERO_ERROR;
    const int32_t length =
        ucnv_fromUChars(converter.get(), result.data(), static_cast<int32_t>(result.size()),
                        text.data(), static_cast<int32_t>(text.size()), &error);
    result.resize(U_SUCCESS(error) ? static_cast<std::size_t>(length) : 0);
    return result;
}
