#pragma once

#include "platform/CodePage.h"
#include "platform/StringList.h"

#include <functional>
#include <string>
#include <string_view>

// List files: one entry a line, each line ended by CR LF, either in the code page or as
// UTF-16 little-endian after the mark FF FE. Lines are taken as they stand.

// Writes `text` (lines already joined, each followed by CR LF) in place of the file.
void WriteListFile(const std::string& path, std::string_view text, bool utf16,
                   const CodePage& codePage = systemCodePage());

// The same for `lines`, which are never joined into one text: a large list is written in
// pieces.
void WriteListFile(const std::string& path, const std::vector<std::string>& lines, bool utf16,
                   const CodePage& codePage = systemCodePage());

// Hands the bytes of the list file for `lines` to `write` in pieces, as WriteListFile
// writes them: a large list is never put together as one text.
void writeListPieces(const std::vector<std::string>& lines, bool utf16, const CodePage& codePage,
                     const std::function<void(std::string_view)>& write);

// Replaces `lines` by the lines of an .m3u file, which may be in either form.
void ReadM3u(const std::string& path, StringList& lines,
             const CodePage& codePage = systemCodePage());

// Replaces `lines` by the lines of an .lst file, always read in the code page.
void ReadLst(const std::string& path, StringList& lines);

// The bytes of a list file for `text` in either form.
std::string listFileBytes(std::string_view text, bool utf16, const CodePage& codePage);

// The lines of an .m3u file's bytes.
std::vector<std::string> m3uLines(std::string bytes, const CodePage& codePage);
