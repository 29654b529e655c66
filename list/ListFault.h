#pragma once

#include <cstddef>
#include <string>

// What the reading of a list file could not take in as written. The rest of the file is
// read all the same; the user is told of each fault, by the window after the drop and by
// kandrel-cli on standard error and in its exit status.
struct ListFault {
    enum class Kind {
        // A zero byte ends a list, as it always has: what follows it is not read.
        ZeroByte,
        // UTF-16 that is no text (a lone surrogate, a last byte without its pair): the line
        // is left out, where a conversion would make another name of it.
        DamagedLine,
        // An XSPF list stops being well-formed XML: what follows is not read.
        NotXml,
        // An XSPF list in a build without an XML parser: nothing of it is read.
        NoXmlParser,
        // A track of an XSPF list whose location uses an entity whose text the list does not
        // hold (declared in another file, or nowhere): the track is left out.
        UnknownEntity,
    };
    Kind kind;
    // Where it is, counting from 1; 0 for NoXmlParser.
    std::size_t line = 0;
    // DamagedLine: the line as far as it reads, "?" in place of the damage. UnknownEntity:
    // the location, with the entity as it is written ("/music/&x;").
    std::string text;

    bool operator==(const ListFault&) const = default;
};

// The user's text for `fault`, in the system code page.
std::string listFaultText(const ListFault& fault);
