// No XML parser is built for Windows (Debian has no expat for mingw): nothing is read.
#include "platform/XmlReader.h"

XmlEnd readXml(std::string_view, const XmlSteps&) {
    return {XmlEnd::Kind::NoParser};
}
