#pragma once

#include "platform/CodePage.h"
#include "platform/StringList.h"

#include <string>
#include <string_view>

// List files: one entry a line, each line ended by CR LF, either in the code page or as
// UTF-16 little-endian after the mark FF FE. Lines are taken as they stand. Reading also
// knows the marks of lists made elsewhere: FE FF for UTF-16 big-endian and EF BB BF for
// UTF-8; a file without a mark is in the code page.

// Writes `text` (lines already joined, each followed by CR LF) in place of the file.
void WriteListFile(const std::string& path, std::string_view text, bool utf16,
                   const CodePage& codePage = systemCodePage());

// The same for `lines`, which are never joined into one text: a large list is written in
// pieces.
void WriteListFile(const std::string& path, const std::vector<std::string>& lines, bool utf16,
                   const CodePage& codePage = systemCodePage());

// Replace `lines` by the lines of an .m3u or .lst file. Only a regular file is read.
void ReadM3u(const std::string& path, StringList& lines,
             const CodePage& codePage = systemCodePage());
void ReadLst(const std::string& path, StringList& lines,
             const CodePage& codePage = systemCodePage());

// The bytes of a list file for `text` in either form.
std::string listFileBytes(std::string_view text, bool utf16, const CodePage& codePage);

// The lines of a list file's bytes.
std::vector<std::string> listFileLines(std::string bytes, const CodePage& codePage);
