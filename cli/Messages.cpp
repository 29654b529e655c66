/*
 * Makes an entry fit on one line of a message, walking it by whole characters of the system code
 * page so that no byte inside a multi-byte character is taken for a control character.
 */
#include "cli/Messages.h"

#include "platform/CodePage.h"

std::string oneLine(std::string_view entry) {
    const CodePage codePage = systemCodePage();
    std::string line;
    for (std::size_t pos = 0; pos < entry.size();) {
        const std::size_t length = codePage.charLength(entry, pos);
        const auto byte = static_cast<unsigned char>(entry[pos]);
        if (byte == '\n') {
            line += "\\n";
        } else if (byte == '\r') {
            line += "\\r";
        } else if (byte < 0x20 || byte == 0x7F ||
                   !codePage.toUtf16Exactly(entry.substr(pos, length))) {
            constexpr std::string_view digits = "0123456789ABCDEF";
            // The high four bits give the first digit, the low four the second: 0x1B becomes \x1B.
            line += {'\\', 'x', digits[byte >> 4], digits[byte & 0xF]};
        } else {
            line += entry.substr(pos, length);
        }
        pos += length;
    }
    return line;
}
