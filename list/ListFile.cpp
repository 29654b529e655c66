#include "list/ListFile.h"

#include "platform/FileSystem.h"
#include "platform/Text.h"

namespace {
constexpr std::string_view byteOrderMark = "\xFF\xFE";
}

std::string listFileBytes(std::string_view text, bool utf16, const CodePage& codePage) {
    if (!utf16)
        return std::string(text);
    return std::string(byteOrderMark) + utf16ToLittleEndian(codePage.toUtf16(text));
}

std::vector<std::string> m3uLines(std::string bytes, const CodePage& codePage) {
    // Either mark opens the UTF-16 form, which is read little-endian all the same; an odd
    // last byte pairs with a zero.
    const bool utf16 = bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') ||
                                             (bytes[0] == '\xFE' && bytes[1] == '\xFF'));
    if (!utf16)
        return textToLines(bytes);
    bytes.append(2, '\0');
    return textToLines(
        codePage.fromUtf16(utf16FromLittleEndian(std::string_view(bytes).substr(2))));
}

void WriteListFile(const std::string& path, std::string_view text, bool utf16,
                   const CodePage& codePage) {
    if (utf16)
        writeFileAtomically(path, listFileBytes(text, true, codePage));
    else
        writeFileAtomically(path, text);
}

void writeListPieces(const std::vector<std::string>& lines, bool utf16, const CodePage& codePage,
                     const std::function<void(std::string_view)>& write) {
    // A piece ends after a CR LF, where a conversion of the whole text would start afresh
    // too, so the pieces convert to the same bytes as the whole. Small pieces keep their
    // buffers in the allocator's reuse rather than mapping fresh memory for each.
    constexpr std::size_t pieceSize = 1 << 16;
    if (utf16)
        write(byteOrderMark);
    std::string piece;
    const auto writePiece = [&] {
        if (utf16)
            write(utf16ToLittleEndian(codePage.toUtf16(piece)));
        else
            write(piece);
        piece.clear();
    };
    for (const std::string& line : lines) {
        piece += line;
        piece += "\r\n";
        if (piece.size() >= pieceSize)
            writePiece();
    }
    writePiece();
}

void WriteListFile(const std::string& path, const std::vector<std::string>& lines, bool utf16,
                   const CodePage& codePage) {
    AtomicFileWriter file(path);
    writeListPieces(lines, utf16, codePage, [&file](std::string_view piece) { file.write(piece); });
    file.commit();
}

void ReadM3u(const std::string& path, StringList& lines, const CodePage& codePage) {
    lines.assign(m3uLines(readWholeFile(path), codePage));
}

void ReadLst(const std::string& path, StringList& lines) {
    lines.assign(textToLines(readWholeFile(path)));
}
