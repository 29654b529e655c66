#include "platform/UriList.h"

#include "platform/Text.h"

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string percentDecoded(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
            hexValue(text[i + 2]) >= 0) {
            bytes += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           sameText(text.substr(0, prefix.size()), prefix, CodePage::utf8());
}

} // namespace

std::vector<std::string> localPathsFromUriList(std::string_view uriList) {
    std::vector<std::string> paths;
    for (const std::string& line : textToLines(uriList)) {
        std::string_view uri = line;
        if (uri.empty() || uri[0] == '#' || !startsWithIgnoringCase(uri, "file:"))
            continue;
        uri.remove_prefix(5);
        if (uri.starts_with("//")) {
            uri.remove_prefix(2);
            const std::size_t slash = uri.find('/');
            const std::string_view host = uri.substr(0, slash);
            if (slash == std::string_view::npos || (!host.empty() && host != "localhost"))
                continue;
            uri.remove_prefix(slash);
        }
        if (uri.starts_with('/'))
            paths.push_back(percentDecoded(uri));
    }
    return paths;
}
