#pragma once

#include "list/ListFault.h"
#include "platform/CodePage.h"
#include "platform/PathSyntax.h"
#include "platform/StringList.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// List files: one entry a line, each line ended by CR LF, in the code page, as UTF-16
// little-endian after the mark FF FE, or (an .m3u8 list) in UTF-8. Lines are taken as they
// stand, but for the directives of extended M3U lists (see ExtendedM3u), which are read into
// the list's head and its entries' leads, and written first and above their entries again.
// Reading also knows what lists made elsewhere hold (see ListText): the marks FE FF and
// EF BB BF, Shift_JIS lists, and PLS and XSPF lists, whose locations are their lines, and whose
// titles and lengths are their entries' "#EXTINF" leads.

// The kinds of list file, by their extension: .m3u, .m3u8, .lst, .pls and .xspf, in any
// case. Any other file is no list.
enum class ListFormat { M3u, M3u8, Lst, Pls, Xspf };
std::optional<ListFormat> listFormatOf(std::string_view path,
                                       const PathSyntax& syntax = systemPathSyntax());

// Why a list of lines cannot be written under `path`, in the user's words: a PLS or XSPF
// list's name, whose readers would find no list there, and the list it held would be lost.
// Nothing when it can.
std::optional<std::string> listNameFault(std::string_view path,
                                         const PathSyntax& syntax = systemPathSyntax());
// `path` with ".m3u" in place of the extension of a list that lines cannot be written as.
std::string asListOfLines(std::string_view path, const PathSyntax& syntax = systemPathSyntax());

// The forms that a list file is written in. Shift_JIS (CP932, as Japanese Windows writes
// it) is what Japanese car stereos read.
enum class ListEncoding { CodePage, Utf16, Utf8, ShiftJis };
// The form that a list file named `path` is written in when `asked` is: an .m3u8 list is
// UTF-8 by its kind.
ListEncoding encodingFor(std::string_view path, ListEncoding asked,
                         const PathSyntax& syntax = systemPathSyntax());

// Why a line is left out of a list file: the form cannot hold it exactly. A line break
// would make two lines of it; UTF-16 and UTF-8 have no characters for bytes that are not
// those of the code page (UTF-8 is only converted to where the code page is another);
// Shift_JIS holds only the characters of CP932.
enum class LeftOut { LineBreak, NotUtf16, NotUtf8, NotShiftJis };

// Why an entry was left out of a list file, in the user's words.
std::string leftOutCause(LeftOut reason);

// Whether `line` holds a CR or an LF, which would end it early where lines are read.
bool holdsLineBreak(std::string_view line);

// What a list file leaves out: the entry at `index` with its lead, or, where `line` is given,
// that line alone, of the entry's lead or (without an index) of the list's head.
struct LeftOutLine {
    std::optional<std::size_t> index;
    LeftOut reason;
    std::string line = {};
    bool operator==(const LeftOutLine&) const = default;
};

// The lines of `list`'s head as a list file in `encoding` starts with them: "#EXTM3U" first,
// where players look for it; "#EXTENC" only where it names the form written, UTF-8.
std::vector<std::string_view> headLines(const StringList& list, ListEncoding encoding,
                                        const CodePage& codePage);

// Writes `lines` in place of the file (see FileSaver), each followed by CR LF, the head first
// and each entry below its lead, leaving out those that the form cannot hold exactly; gives
// those, in order. The lines are never
// joined into one text: a large list is written in pieces. A name that lines cannot be
// written under (listNameFault) is refused with EStreamError, and nothing is written.
std::vector<LeftOutLine> WriteListFile(const std::string& path, const StringList& lines,
                                       ListEncoding encoding,
                                       const CodePage& codePage = systemCodePage());

// Hands the bytes of the list file for `lines` to `write` in pieces, as WriteListFile
// writes them, and gives the lines left out: a large list is never put together as one
// text.
std::vector<LeftOutLine> writeListPieces(const StringList& lines, ListEncoding encoding,
                                         const CodePage& codePage,
                                         const std::function<void(std::string_view)>& write);

// What reading a list file did.
struct ListReading {
    // False for a .pls or .xspf file that is no such list: `lines` are left as they were.
    bool isList = true;
    // The lines are the locations of a PLS or XSPF list, which are never comments.
    bool locations = false;
    std::vector<ListFault> faults;
};

// Replaces `lines` by the lines of the list file at `path` (for PLS and XSPF, by its
// locations), as written: relative paths stay relative. The directives of an extended M3U
// list go into the head and the leads of the entries they describe. Only a regular file is read;
// one that cannot be read throws and leaves `lines` as they were. A line of a Shift_JIS list whose
// own bytes name an existing item, from `folder` (ending with a delimiter; the list's folder when
// empty), keeps those bytes.
ListReading readListFile(const std::string& path, ListFormat format, StringList& lines,
                         const CodePage& codePage = systemCodePage(),
                         const std::string& folder = {});

// The same for an .m3u or .lst file.
std::vector<ListFault> ReadM3u(const std::string& path, StringList& lines,
                               const CodePage& codePage = systemCodePage());
std::vector<ListFault> ReadLst(const std::string& path, StringList& lines,
                               const CodePage& codePage = systemCodePage());

// The bytes of a list file for `text` in the code page or as UTF-16.
std::string listFileBytes(std::string_view text, bool utf16, const CodePage& codePage);
