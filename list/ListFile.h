#pragma once

#include "platform/CodePage.h"
#include "platform/StringList.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// List files: one entry a line, each line ended by CR LF, either in the code page or as
// UTF-16 little-endian after the mark FF FE. Lines are taken as they stand. Reading also
// knows the marks of lists made elsewhere: FE FF for UTF-16 big-endian and EF BB BF for
// UTF-8; a file without a mark is in the code page.

// Why a line is left out of a list file: the form cannot hold it exactly. A line break
// would make two lines of it; UTF-16 has no characters for bytes that are not those of the
// code page.
enum class LeftOut { LineBreak, NotUtf16 };

struct LeftOutLine {
    std::size_t index;
    LeftOut reason;
    bool operator==(const LeftOutLine&) const = default;
};

// Writes `lines` in place of the file (see FileSaver), each followed by CR LF, leaving out
// those that the form cannot hold exactly; gives those, in order. The lines are never
// joined into one text: a large list is written in pieces.
std::vector<LeftOutLine> WriteListFile(const std::string& path, const StringList& lines, bool utf16,
                                       const CodePage& codePage = systemCodePage());

// Hands the bytes of the list file for `lines` to `write` in pieces, as WriteListFile
// writes them, and gives the lines left out: a large list is never put together as one
// text.
std::vector<LeftOutLine> writeListPieces(const StringList& lines, bool utf16,
                                         const CodePage& codePage,
                                         const std::function<void(std::string_view)>& write);

// Replace `lines` by the lines of an .m3u or .lst file. Only a regular file is read.
void ReadM3u(const std::string& path, StringList& lines,
             const CodePage& codePage = systemCodePage());
void ReadLst(const std::string& path, StringList& lines,
             const CodePage& codePage = systemCodePage());

// The bytes of a list file for `text` in either form.
std::string listFileBytes(std::string_view text, bool utf16, const CodePage& codePage);

// The text of a list file's bytes in the code page, without its mark; and its lines.
std::string listFileText(std::string bytes, const CodePage& codePage);
std::vector<std::string> listFileLines(std::string bytes, const CodePage& codePage);
