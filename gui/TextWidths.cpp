/*
 * Fills a table of ASCII advances up front and adds other characters to a hash as they are first
 * met; width sums from both.
 */
#include "gui/TextWidths.h"

#include "platform/CodePage.h"

TextWidths::TextWidths(const QFont& font)
    : metrics_(font) {
    for (char32_t c = 0; c < ascii_.size(); ++c)
        ascii_[c] = metrics_.horizontalAdvance(QChar(c));
}

int TextWidths::advance(char32_t character) {
    const auto found = others_.constFind(character);
    if (found != others_.constEnd())
        return *found;
    const int width = metrics_.horizontalAdvance(QString::fromUcs4(&character, 1));
    others_.insert(character, width);
    return width;
}

int TextWidths::width(std::string_view text) {
    int total = 0;
    std::size_t pos = 0;
    while (pos < text.size() && static_cast<unsigned char>(text[pos]) < 0x80)
        total += ascii_[static_cast<unsigned char>(text[pos++])];
    if (pos == text.size())
        return total;
    // From the first high byte on, everything is converted: in a double-byte code page a byte
    // below 0x80 may be the second half of a character.
    const std::u16string rest = systemCodePage().toUtf16(text.substr(pos));
    for (std::size_t i = 0; i < rest.size();) {
        const char32_t c = nextCodePoint(rest, i);
        total += c < 0x80 ? ascii_[c] : advance(c);
    }
    return total;
}
