#pragma once

#include "list/ListFault.h"
#include "platform/CodePage.h"
#include "platform/HeldText.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The text of a list file's bytes, in the code page, and what could not be read of it.
//
// The form is told by the mark: FF FE (UTF-16 as written here), FE FF (UTF-16 big-endian)
// and EF BB BF (UTF-8); without a mark, by the kind of list: an .m3u8 list is UTF-8, any
// other is in the code page. Where the code page is UTF-8, a list without a mark that is
// not UTF-8 but is Shift_JIS (as lists made on Japanese Windows are) is read as Shift_JIS;
// a list in any other code page keeps its bytes.
//
// A zero byte (a zero unit in UTF-16) ends the text, as it always has, and a fault tells
// when anything but zeros follows it. A line of UTF-16 that is no text is left out with a
// fault of its own, so that it is never taken for another name.
struct ListText {
    // The bytes of the list file where they are already the text; a converted text otherwise.
    HeldText text;
    std::vector<ListFault> faults;
};

enum class Unmarked { InCodePage, Utf8 };

// `keepsRawLine` is asked of each line of a Shift_JIS list whose bytes its reading changes:
// true keeps the line's own bytes (they name a file, which a name stored in those bytes
// does). Without it, every line is converted.
ListText listText(HeldText bytes, const CodePage& codePage,
                  Unmarked unmarked = Unmarked::InCodePage,
                  const std::function<bool(std::string_view)>& keepsRawLine = {});

// Whether `text` reads as UTF-8: the first 64 characters of it beyond ASCII are (all of
// them in a shorter text).
bool readsAsUtf8(std::string_view text);
