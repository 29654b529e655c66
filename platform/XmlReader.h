#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

// What an XML document holds, handed over in document order: the start and the end of each
// element, by its name without a namespace prefix, and the text within, in UTF-8. The
// document may be in any encoding it declares that the parser reads (UTF-8, UTF-16,
// ISO-8859-1). Entities are expanded, external ones never loaded. The platform's parser
// (expat) reads it; a build without one reads nothing.
struct XmlSteps {
    // False stops the reading.
    std::function<bool(std::string_view name)> start;
    std::function<void(std::string_view name)> end;
    // The text of an element may come in several pieces.
    std::function<void(std::string_view text)> text;
    // An entity whose text is not in the document, where it stands: an external one (never
    // loaded), or one without a declaration in a document whose declarations are partly
    // elsewhere (where XML calls it no error). Its text is missing from the element's.
    std::function<void(std::string_view name, std::size_t line)> skipped;
};

struct XmlEnd {
    enum class Kind { Read, Stopped, NotWellFormed, NoParser };
    Kind kind;
    // NotWellFormed: the line where it stops being so, counting from 1.
    std::size_t line = 0;
};

XmlEnd readXml(std::string_view document, const XmlSteps& steps);
