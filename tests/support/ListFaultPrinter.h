#pragma once

// For the tests that link the list layer: faults printed readably when a check fails.
#include "list/ListFault.h"

#include <ostream>

inline void PrintTo(const ListFault& fault, std::ostream* out) {
    constexpr const char* kinds[] = {"ZeroByte", "DamagedLine", "NotXml", "NoXmlParser",
                                     "UnknownEntity"};
    *out << "{" << kinds[static_cast<int>(fault.kind)] << ", line " << fault.line;
    if (!fault.text.empty())
        *out << ", \"" << fault.text << "\"";
    *out << "}";
}
