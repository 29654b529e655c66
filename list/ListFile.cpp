#include "list/ListFile.h"

#include "list/ExtendedM3u.h"
#include "list/ListLine.h"
#include "list/ListText.h"
#include "list/PlsFile.h"
#include "list/XspfFile.h"
#include "platform/Catalog.h"
#include "platform/FileErrors.h"
#include "platform/FileSaver.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <algorithm>

namespace {

// The mark that the UTF-16 form is written with.
constexpr std::string_view byteOrderMark = "\xFF\xFE";

// Whether the code page's bytes are those of `encoding` already.
bool passesThrough(ListEncoding encoding, const CodePage& codePage) {
    return encoding == ListEncoding::CodePage ||
           (encoding == ListEncoding::Utf8 && codePage == CodePage::utf8()) ||
           (encoding == ListEncoding::ShiftJis && codePage == CodePage::cp932());
}

// The bytes of `piece` in `encoding`, when every character of it has its own there.
std::optional<std::string> encoded(std::string_view piece, ListEncoding encoding,
                                   const CodePage& codePage) {
    if (passesThrough(encoding, codePage))
        return std::string(piece);
    const std::optional<std::u16string> units = codePage.toUtf16Exactly(piece);
    if (!units)
        return std::nullopt;
    switch (encoding) {
    case ListEncoding::Utf16:
        return utf16ToLittleEndian(*units);
    case ListEncoding::ShiftJis: {
        // Exact only when the bytes read back as the same text: no "?" for what CP932
        // lacks, no look-alike.
        std::string bytes = CodePage::cp932().fromUtf16(*units);
        if (CodePage::cp932().toUtf16Exactly(bytes) != units)
            return std::nullopt;
        return bytes;
    }
    case ListEncoding::CodePage:
    case ListEncoding::Utf8:
        break;
    }
    return CodePage::utf8().fromUtf16(*units);
}

// A track of a PLS or XSPF list, in the code page.
struct Track {
    std::string location;
    std::optional<std::int64_t> seconds;
    std::string title;
};

// Replaces `lines` by the tracks' locations, each led by its length and title as "#EXTINF"
// under "#EXTM3U", where the list gives either.
void assignTracks(StringList& lines, const std::vector<Track>& tracks) {
    StringList read(lines.codePage());
    for (const Track& track : tracks) {
        read.append(track.location);
        if (!track.seconds && track.title.empty())
            continue;
        read.addHead("#EXTM3U");
        read.setLead(read.count() - 1, extInfLine(track.seconds, track.title) + "\r\n");
    }
    lines.assign(std::move(read));
}

// "Creator - Title", as players write an entry's title.
std::string xspfTitle(const XspfTrack& track) {
    if (track.creator.empty() || track.title.empty())
        return track.creator + track.title;
    return track.creator + " - " + track.title;
}

std::optional<std::int64_t> nearestSecond(std::optional<std::int64_t> milliseconds) {
    if (!milliseconds)
        return std::nullopt;
    return *milliseconds / 1000 + (*milliseconds % 1000 >= 500);
}

// Whether the list file's bytes in `encoding` are UTF-8.
bool writesUtf8(ListEncoding encoding, const CodePage& codePage) {
    return encoding == ListEncoding::Utf8 ||
           (encoding == ListEncoding::CodePage && codePage == CodePage::utf8());
}

// Whether an "#EXTENC" line names UTF-8, the one form that lists name.
bool namesUtf8(std::string_view line) {
    std::string value(line.substr(std::min(line.find(':'), line.size() - 1) + 1));
    std::erase_if(value, [](char c) { return c == ' ' || c == '\t' || c == '-'; });
    std::transform(value.begin(), value.end(), value.begin(), asciiLower);
    return value == "utf8";
}

LeftOut notHeldIn(ListEncoding encoding) {
    switch (encoding) {
    case ListEncoding::Utf16:
        return LeftOut::NotUtf16;
    case ListEncoding::ShiftJis:
        return LeftOut::NotShiftJis;
    case ListEncoding::CodePage:
    case ListEncoding::Utf8:
        break;
    }
    return LeftOut::NotUtf8;
}

} // namespace

bool holdsLineBreak(std::string_view line) {
    // Two searches for one byte each are much faster than one for either of two.
    return line.find('\n') != std::string_view::npos || line.find('\r') != std::string_view::npos;
}

std::optional<ListFormat> listFormatOf(std::string_view path, const PathSyntax& syntax) {
    constexpr std::pair<std::string_view, ListFormat> formats[] = {
        {".m3u", ListFormat::M3u}, {".m3u8", ListFormat::M3u8}, {".lst", ListFormat::Lst},
        {".pls", ListFormat::Pls}, {".xspf", ListFormat::Xspf},
    };
    const std::string_view extension = syntax.extension(path);
    for (const auto& [known, format] : formats) {
        if (sameText(extension, known, syntax.codePage()))
            return format;
    }
    return std::nullopt;
}

std::optional<std::string> listNameFault(std::string_view path, const PathSyntax& syntax) {
    const std::optional<ListFormat> format = listFormatOf(path, syntax);
    if (format != ListFormat::Pls && format != ListFormat::Xspf)
        return std::nullopt;
    return userText("%1 は PLS か XSPF のリストの名前です。リストは .m3u、.m3u8 か .lst の名前で"
                    "書いてください",
                    {std::string(syntax.namePart(path))});
}

std::string asListOfLines(std::string_view path, const PathSyntax& syntax) {
    if (!listNameFault(path, syntax))
        return std::string(path);
    return std::string(syntax.withoutExtension(path)) + ".m3u";
}

std::string listFileBytes(std::string_view text, bool utf16, const CodePage& codePage) {
    if (!utf16)
        return std::string(text);
    return std::string(byteOrderMark) + utf16ToLittleEndian(codePage.toUtf16(text));
}

std::vector<std::string_view> headLines(const StringList& list, ListEncoding encoding,
                                        const CodePage& codePage) {
    std::vector<std::string_view> lines;
    for (const std::string_view line : list.head()) {
        if (isDirective(line, "#EXTM3U"))
            lines.insert(lines.begin(), line);
        else if (!isDirective(line, "#EXTENC") ||
                 (writesUtf8(encoding, codePage) && namesUtf8(line)))
            lines.push_back(line);
    }
    return lines;
}

std::vector<LeftOutLine> writeListPieces(const StringList& list, ListEncoding encoding,
                                         const CodePage& codePage,
                                         const std::function<void(std::string_view)>& write) {
    // A piece ends after a CR LF, where a conversion of the whole text would start afresh
    // too, so the pieces convert to the same bytes as the whole. Small pieces keep their
    // buffers in the allocator's reuse rather than mapping fresh memory for each.
    constexpr std::size_t pieceSize = 1 << 16;
    if (encoding == ListEncoding::Utf16)
        write(byteOrderMark);
    const LeftOut notHeld = notHeldIn(encoding);
    const bool passing = passesThrough(encoding, codePage);
    const auto held = [&](std::string_view line) {
        return passing || encoded(line, encoding, codePage).has_value();
    };
    std::vector<LeftOutLine> leftOut;
    std::string piece;
    // The head, a few lines at most, line by line.
    for (const std::string_view line : headLines(list, encoding, codePage)) {
        if (holdsLineBreak(line)) {
            leftOut.push_back({std::nullopt, LeftOut::LineBreak, std::string(line)});
        } else if (!held(line)) {
            leftOut.push_back({std::nullopt, notHeld, std::string(line)});
        } else {
            piece += line;
            piece += "\r\n";
        }
    }
    if (!piece.empty())
        write(passing ? piece : *encoded(piece, encoding, codePage));
    piece.clear();
    // Each entry is written below its lead, or left out with it.
    const auto lines = list.texts();
    std::vector<LeftOutLine> pieceLeftOut; // the piece's entries with line breaks
    std::size_t pieceStart = 0;            // the index of the piece's first entry
    const auto writePiece = [&](std::size_t pieceEnd) {
        std::optional<std::string> bytes;
        if (passing) {
            write(piece);
        } else if ((bytes = encoded(piece, encoding, codePage))) {
            write(*bytes);
        } else {
            // Seldom: a line has characters that the form lacks. The piece is made again
            // without such lines: an entry with its lead, or a line of a lead alone.
            piece.clear();
            pieceLeftOut.clear();
            for (std::size_t i = pieceStart; i < pieceEnd; ++i) {
                if (holdsLineBreak(lines[i])) {
                    leftOut.push_back({i, LeftOut::LineBreak});
                    continue;
                }
                if (!held(lines[i])) {
                    leftOut.push_back({i, notHeld});
                    continue;
                }
                forEachLine(lines.lead(i), [&](std::string_view line) {
                    if (!held(line)) {
                        leftOut.push_back({i, notHeld, std::string(line)});
                        return;
                    }
                    piece += line;
                    piece += "\r\n";
                });
                piece += lines[i];
                piece += "\r\n";
            }
            write(*encoded(piece, encoding, codePage));
        }
        leftOut.insert(leftOut.end(), pieceLeftOut.begin(), pieceLeftOut.end());
        pieceLeftOut.clear();
        piece.clear();
        pieceStart = pieceEnd;
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (holdsLineBreak(lines[i])) {
            pieceLeftOut.push_back({i, LeftOut::LineBreak});
            continue;
        }
        piece += lines.lead(i);
        piece += lines[i];
        piece += "\r\n";
        if (piece.size() >= pieceSize)
            writePiece(i + 1);
    }
    writePiece(lines.size());
    return leftOut;
}

ListEncoding encodingFor(std::string_view path, ListEncoding asked, const PathSyntax& syntax) {
    return listFormatOf(path, syntax) == ListFormat::M3u8 ? ListEncoding::Utf8 : asked;
}

std::vector<LeftOutLine> WriteListFile(const std::string& path, const StringList& lines,
                                       ListEncoding encoding, const CodePage& codePage) {
    if (const std::optional<std::string> fault = listNameFault(path))
        throw EStreamError(*fault);
    FileSaver file(path);
    std::vector<LeftOutLine> leftOut = writeListPieces(
        lines, encoding, codePage, [&file](std::string_view piece) { file.write(piece); });
    file.commit();
    return leftOut;
}

ListReading readListFile(const std::string& path, ListFormat format, StringList& lines,
                         const CodePage& codePage, const std::string& relativeTo) {
    const std::string folder =
        relativeTo.empty() ? std::string(systemPathSyntax().pathPart(path)) : relativeTo;
    HeldText bytes = readWholeFile(path);
    ListReading reading;
    if (format == ListFormat::Xspf) {
        std::optional<XspfList> xspf = xspfTracks(bytes);
        reading.isList = xspf.has_value();
        if (xspf) {
            // Its text is UTF-8, whatever the document's encoding.
            const auto inCodePage = [&](const std::string& text) {
                return codePage == CodePage::utf8()
                           ? text
                           : codePage.fromUtf16(CodePage::utf8().toUtf16(text));
            };
            // A title that the code page cannot hold is none rather than a wrong one.
            const auto titleOf = [&](const XspfTrack& track) {
                const std::string title = xspfTitle(track);
                const std::string converted = inCodePage(title);
                return CodePage::utf8().toUtf16(title) == codePage.toUtf16Exactly(converted)
                           ? converted
                           : std::string();
            };
            std::vector<Track> tracks;
            for (const XspfTrack& track : xspf->tracks)
                tracks.push_back({inCodePage(track.location), nearestSecond(track.milliseconds),
                                  titleOf(track)});
            for (ListFault& fault : xspf->faults)
                fault.text = inCodePage(fault.text);
            assignTracks(lines, tracks);
            reading.locations = true;
            reading.faults = std::move(xspf->faults);
        }
        return reading;
    }
    // A name stored in a Shift_JIS list's own bytes (on a disk that a Japanese Windows
    // wrote, say) is kept as it is.
    const auto namesItem = [&](std::string_view line) {
        const ListLine kind = listLineKind(line);
        return (kind == ListLine::Absolute || kind == ListLine::Relative) &&
               pathExists(absolutePath(std::string(line), folder));
    };
    ListText read =
        listText(std::move(bytes), codePage,
                 format == ListFormat::M3u8 ? Unmarked::Utf8 : Unmarked::InCodePage, namesItem);
    reading.faults = std::move(read.faults);
    if (format != ListFormat::Pls) {
        // Gathered in the order read, whatever order `lines` keeps.
        StringList entries(lines.codePage());
        entries.assignLines(std::move(read.text));
        entries.gatherLeads(m3uLineRole);
        lines.assign(std::move(entries));
        return reading;
    }
    const std::optional<std::vector<PlsEntry>> pls = plsEntries(read.text);
    reading.isList = pls.has_value();
    if (pls) {
        std::vector<Track> tracks;
        for (const PlsEntry& entry : *pls)
            tracks.push_back(
                {std::string(entry.location), entry.seconds, std::string(entry.title)});
        assignTracks(lines, tracks);
        reading.locations = true;
    }
    return reading;
}

std::vector<ListFault> ReadM3u(const std::string& path, StringList& lines,
                               const CodePage& codePage) {
    return readListFile(path, ListFormat::M3u, lines, codePage).faults;
}

std::vector<ListFault> ReadLst(const std::string& path, StringList& lines,
                               const CodePage& codePage) {
    return readListFile(path, ListFormat::Lst, lines, codePage).faults;
}

std::string leftOutCause(LeftOut reason) {
    switch (reason) {
    case LeftOut::LineBreak:
        return userText("改行を含んでいます");
    case LeftOut::NotUtf16:
        return userText("UTF-8 ではないので UTF-16 では表せません");
    case LeftOut::NotShiftJis:
        return userText("Shift_JIS では表せない文字を含んでいます");
    case LeftOut::NotUtf8:
        break;
    }
    return userText("コードページの文字ではないので UTF-8 では表せません");
}
