#include "list/ListFile.h"

#include "platform/FileSaver.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <algorithm>

namespace {
// The mark that the UTF-16 form is written with, and the two others that lists from
// elsewhere start with.
constexpr std::string_view byteOrderMark = "\xFF\xFE";
constexpr std::string_view bigEndianMark = "\xFE\xFF";
constexpr std::string_view utf8Mark = "\xEF\xBB\xBF";

bool holdsLineBreak(std::string_view line) {
    // Two searches for one byte each are much faster than one for either of two.
    return line.find('\n') != std::string_view::npos || line.find('\r') != std::string_view::npos;
}

} // namespace

std::string listFileBytes(std::string_view text, bool utf16, const CodePage& codePage) {
    if (!utf16)
        return std::string(text);
    return std::string(byteOrderMark) + utf16ToLittleEndian(codePage.toUtf16(text));
}

std::string listFileText(std::string bytes, const CodePage& codePage) {
    const auto startsWith = [&](std::string_view mark) { return bytes.starts_with(mark); };
    if (startsWith(utf8Mark)) {
        if (codePage == CodePage::utf8())
            return bytes.erase(0, utf8Mark.size());
        const std::string_view text = std::string_view(bytes).substr(utf8Mark.size());
        return codePage.fromUtf16(CodePage::utf8().toUtf16(text));
    }
    const bool littleEndian = startsWith(byteOrderMark);
    if (!littleEndian && !startsWith(bigEndianMark))
        return bytes;
    // An odd last byte pairs with a zero.
    bytes.append(2, '\0');
    const std::string_view units = std::string_view(bytes).substr(2);
    return codePage.fromUtf16(littleEndian ? utf16FromLittleEndian(units)
                                           : utf16FromBigEndian(units));
}

std::vector<std::string> listFileLines(std::string bytes, const CodePage& codePage) {
    return textToLines(listFileText(std::move(bytes), codePage));
}

std::vector<LeftOutLine> writeListPieces(const StringList& list, bool utf16,
                                         const CodePage& codePage,
                                         const std::function<void(std::string_view)>& write) {
    // A piece ends after a CR LF, where a conversion of the whole text would start afresh
    // too, so the pieces convert to the same bytes as the whole. Small pieces keep their
    // buffers in the allocator's reuse rather than mapping fresh memory for each.
    constexpr std::size_t pieceSize = 1 << 16;
    if (utf16)
        write(byteOrderMark);
    std::vector<LeftOutLine> leftOut;
    const auto lines = list.texts();
    std::string piece;
    std::size_t pieceStart = 0; // the index of the piece's first line
    const auto writePiece = [&](std::size_t pieceEnd) {
        if (!utf16) {
            write(piece);
        } else if (const auto units = codePage.toUtf16Exactly(piece)) {
            write(utf16ToLittleEndian(*units));
        } else {
            // Seldom: bytes of a line are no characters. The piece is made again without
            // the lines that hold such bytes.
            piece.clear();
            for (std::size_t i = pieceStart; i < pieceEnd; ++i) {
                if (holdsLineBreak(lines[i]))
                    continue;
                if (!codePage.toUtf16Exactly(lines[i])) {
                    leftOut.push_back({i, LeftOut::NotUtf16});
                    continue;
                }
                piece += lines[i];
                piece += "\r\n";
            }
            write(utf16ToLittleEndian(codePage.toUtf16(piece)));
        }
        piece.clear();
        pieceStart = pieceEnd;
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (holdsLineBreak(lines[i])) {
            leftOut.push_back({i, LeftOut::LineBreak});
            continue;
        }
        piece += lines[i];
        piece += "\r\n";
        if (piece.size() >= pieceSize)
            writePiece(i + 1);
    }
    writePiece(lines.size());
    std::sort(leftOut.begin(), leftOut.end(),
              [](const LeftOutLine& a, const LeftOutLine& b) { return a.index < b.index; });
    return leftOut;
}

std::vector<LeftOutLine> WriteListFile(const std::string& path, const StringList& lines, bool utf16,
                                       const CodePage& codePage) {
    FileSaver file(path);
    std::vector<LeftOutLine> leftOut = writeListPieces(
        lines, utf16, codePage, [&file](std::string_view piece) { file.write(piece); });
    file.commit();
    return leftOut;
}

void ReadM3u(const std::string& path, StringList& lines, const CodePage& codePage) {
    lines.assignLines(listFileText(readWholeFile(path), codePage));
}

void ReadLst(const std::string& path, StringList& lines, const CodePage& codePage) {
    lines.assignLines(listFileText(readWholeFile(path), codePage));
}
