// XML documents read through expat, which keeps entity expansion within bounds and loads no
// external entities unless asked to.
#include "platform/XmlReader.h"

#include <algorithm>
#include <climits>
#include <expat.h>
#include <memory>
#include <new>

namespace {

struct ParserFree {
    void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
};

// Reaches the callbacks as expat's user data. It refers to the caller's steps and sits on
// readXml's stack, which suffices because the callbacks run only inside XML_Parse.
struct Reading {
    XML_Parser parser;
    const XmlSteps& steps;
};

// The parser is created without namespace handling, so prefixes arrive as written: "svg:rect"
// gives "rect". The view points into name and holds only as long as that does.
std::string_view localName(const XML_Char* name) {
    const std::string_view qualified = name;
    const std::size_t colon = qualified.rfind(':');
    return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

void XMLCALL startElement(void* data, const XML_Char* name, const XML_Char**) {
    auto* reading = static_cast<Reading*>(data);
    // The stop is final, not a pause: XML_Parse then fails with XML_ERROR_ABORTED, which readXml
    // reports as Stopped. For an empty element the end step may still be called.
    if (reading->steps.start && !reading->steps.start(localName(name)))
        XML_StopParser(reading->parser, XML_FALSE);
}

void XMLCALL endElement(void* data, const XML_Char* name) {
    auto* reading = static_cast<Reading*>(data);
    if (reading->steps.end)
        reading->steps.end(localName(name));
}

// The text from expat has no terminating zero, so length alone bounds it.
void XMLCALL characterData(void* data, const XML_Char* text, int length) {
    auto* reading = static_cast<Reading*>(data);
    if (reading->steps.text)
        reading->steps.text(std::string_view(text, static_cast<std::size_t>(length)));
}

void XMLCALL skippedEntity(void* data, const XML_Char* name, int isParameterEntity) {
    auto* reading = static_cast<Reading*>(data);
    // A parameter entity stands in the declarations, never in the text.
    if (reading->steps.skipped && !isParameterEntity)
        reading->steps.skipped(name, XML_GetCurrentLineNumber(reading->parser));
}

// Without this handler expat drops an external entity's reference without a word.
int XMLCALL externalEntity(XML_Parser parser, const XML_Char* context, const XML_Char*,
                           const XML_Char*, const XML_Char*) {
    auto* reading = static_cast<Reading*>(XML_GetUserData(parser));
    // The context is null for a parameter entity, which puts no text into an element.
    if (reading->steps.skipped && context) {
        // The context ends with the names of the entities open at this point, this one last.
        const std::string_view names = context;
        const std::size_t separator = names.rfind('\f');
        reading->steps.skipped(separator == std::string_view::npos ? names
                                                                   : names.substr(separator + 1),
                               XML_GetCurrentLineNumber(parser));
    }
    // Success lets the parse go on behind the reference; an error status would end it and come out
    // as NotWellFormed.
    return XML_STATUS_OK;
}

} // namespace

XmlEnd readXml(std::string_view document, const XmlSteps& steps) {
    // No encoding is imposed, so expat finds it from the document itself.
    const std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreate(nullptr));
    if (!parser)
        throw std::bad_alloc();
    Reading reading{parser.get(), steps};
    XML_SetUserData(parser.get(), &reading);
    XML_SetElementHandler(parser.get(), startElement, endElement);
    XML_SetCharacterDataHandler(parser.get(), characterData);
    XML_SetSkippedEntityHandler(parser.get(), skippedEntity);
    XML_SetExternalEntityRefHandler(parser.get(), externalEntity);
    // In pieces that an int can count.
    constexpr std::size_t pieceSize = std::size_t{1} << 24;
    // The rest is shortened before the call, so document.empty() marks the last piece: 40 MiB go
    // as 16, 16 and 8, the third one final. The body runs at least once, so an empty document
    // reaches expat too and comes out as NotWellFormed.
    do {
        const std::string_view piece = document.substr(0, std::min(document.size(), pieceSize));
        document.remove_prefix(piece.size());
        if (XML_Parse(parser.get(), piece.data(), static_cast<int>(piece.size()),
                      document.empty()) != XML_STATUS_ERROR)
            continue;
        if (XML_GetErrorCode(parser.get()) == XML_ERROR_ABORTED)
            return {XmlEnd::Kind::Stopped};
        if (XML_GetErrorCode(parser.get()) == XML_ERROR_NO_MEMORY)
            throw std::bad_alloc();
        return {XmlEnd::Kind::NotWellFormed,
                static_cast<std::size_t>(XML_GetCurrentLineNumber(parser.get()))};
    } while (!document.empty());
    return {XmlEnd::Kind::Read};
}
