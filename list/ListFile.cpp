#include "list/ListFile.h"

#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <optional>

namespace {
// The mark that the UTF-16 form is written with, and the two others that lists from
// elsewhere start with.
constexpr std::string_view byteOrderMark = "\xFF\xFE";
constexpr std::string_view bigEndianMark = "\xFE\xFF";
constexpr std::string_view utf8Mark = "\xEF\xBB\xBF";

// Why `line` cannot be written in the form, or nothing when it can.
std::optional<LeftOut> leftOutOf(std::string_view line, bool utf16, const CodePage& codePage) {
    // Two searches for one byte each are much faster than one for either of two.
    if (line.find('\n') != std::string_view::npos || line.find('\r') != std::string_view::npos)
        return LeftOut::LineBreak;
    if (utf16 && !codePage.isWellFormed(line))
        return LeftOut::NotUtf16;
    return std::nullopt;
}

} // namespace

std::string listFileBytes(std::string_view text, bool utf16, const CodePage& codePage) {
    if (!utf16)
        return std::string(text);
    return std::string(byteOrderMark) + utf16ToLittleEndian(codePage.toUtf16(text));
}

std::vector<std::string> listFileLines(std::string bytes, const CodePage& codePage) {
    const auto startsWith = [&](std::string_view mark) { return bytes.starts_with(mark); };
    if (startsWith(utf8Mark)) {
        const std::string_view text = std::string_view(bytes).substr(utf8Mark.size());
        if (codePage == CodePage::utf8())
            return textToLines(text);
        return textToLines(codePage.fromUtf16(CodePage::utf8().toUtf16(text)));
    }
    const bool littleEndian = startsWith(byteOrderMark);
    if (!littleEndian && !startsWith(bigEndianMark))
        return textToLines(bytes);
    // An odd last byte pairs with a zero.
    bytes.append(2, '\0');
    const std::string_view units = std::string_view(bytes).substr(2);
    return textToLines(codePage.fromUtf16(littleEndian ? utf16FromLittleEndian(units)
                                                       : utf16FromBigEndian(units)));
}

std::vector<LeftOutLine> WriteListFile(const std::string& path,
                                       const std::vector<std::string>& lines, bool utf16,
                                       const CodePage& codePage) {
    // A piece ends after a CR LF, where a conversion of the whole text would start afresh
    // too, so the pieces convert to the same bytes as the whole. Small pieces keep their
    // buffers in the allocator's reuse rather than mapping fresh memory for each.
    constexpr std::size_t pieceSize = 1 << 16;
    FileSaver file(path);
    if (utf16)
        file.write(byteOrderMark);
    std::vector<LeftOutLine> leftOut;
    std::string piece;
    const auto writePiece = [&] {
        if (utf16)
            file.write(utf16ToLittleEndian(codePage.toUtf16(piece)));
        else
            file.write(piece);
        piece.clear();
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (const auto reason = leftOutOf(lines[i], utf16, codePage)) {
            leftOut.push_back({i, *reason});
            continue;
        }
        piece += lines[i];
        piece += "\r\n";
        if (piece.size() >= pieceSize)
            writePiece();
    }
    writePiece();
    file.commit();
    return leftOut;
}

void ReadM3u(const std::string& path, StringList& lines, const CodePage& codePage) {
    lines.assign(listFileLines(readWholeFile(path), codePage));
}

void ReadLst(const std::string& path, StringList& lines, const CodePage& codePage) {
    lines.assign(listFileLines(readWholeFile(path), codePage));
}
