/*
 * Turns a fault into the user's message through the catalog, filling in the line number and, for a
 * damaged line or an unknown entity, the text concerned.
 */
#include "list/ListFault.h"

#include "platform/Catalog.h"

std::string listFaultText(const ListFault& fault) {
    const std::string line = std::to_string(fault.line);
    switch (fault.kind) {
    case ListFault::Kind::ZeroByte:
        return userText("%1 行目にゼロのバイトがあり、そこから後は読んでいません", {line});
    case ListFault::Kind::DamagedLine:
        return userText("%1 行目は壊れた UTF-16 なので加えていません: %2", {line, fault.text});
    case ListFault::Kind::NotXml:
        return userText("%1 行目から XML として読めないので、そこから後は読んでいません", {line});
    case ListFault::Kind::UnknownEntity:
        return userText(
            "%1 行目の場所はリストにない実体を使っているので、その曲は加えていません: %2",
            {line, fault.text});
    // Has no line to name, so it takes the return below.
    case ListFault::Kind::NoXmlParser:
        break;
    }
    return userText("このビルドは XSPF のリストを読めません");
}
