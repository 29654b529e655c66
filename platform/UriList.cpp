/*
 * Turns file URIs into local paths, singly or from a list. Each line of a list that is not a
 * comment goes through the same steps: the scheme is cut off, then a host if there is one, and
 * only the rest is percent-decoded, so an escaped slash cannot pass for the one that ends the
 * host. What fails a step yields no path rather than an error.
 */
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

// The caller keeps pos within text. Both digits must lie within it too, so "%4" at the end is no
// escape.
bool isEscapeAt(std::string_view text, std::size_t pos) {
    return text[pos] == '%' && pos + 2 < text.size() && hexValue(text[pos + 1]) >= 0 &&
           hexValue(text[pos + 2]) >= 0;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           sameText(text.substr(0, prefix.size()), prefix, CodePage::utf8());
}

} // namespace

std::string percentDecoded(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isEscapeAt(text, i)) {
            // "%2F" gives 2 * 16 + 15 = 47, a slash.
            bytes += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

bool holdsPercentEscape(std::string_view text) {
    for (std::size_t pos = text.find('%'); pos != std::string_view::npos;
         pos = text.find('%', pos + 1)) {
        if (isEscapeAt(text, pos))
            return true;
    }
    return false;
}

std::optional<std::string> fileUriPath(std::string_view uri) {
    if (!startsWithIgnoringCase(uri, "file:"))
        return std::nullopt;
    uri.remove_prefix(5);
    if (uri.starts_with("//")) {
        uri.remove_prefix(2);
        const std::size_t slash = uri.find('/');
        const std::string_view host = uri.substr(0, slash);
        if (slash == std::string_view::npos || (!host.empty() && host != "localhost"))
            return std::nullopt;
        // The slash stays, as it begins the path: "localhost/m" becomes "/m".
        uri.remove_prefix(slash);
    }
    if (!uri.starts_with('/'))
        return std::nullopt;
    std::string path = percentDecoded(uri);
    if (path.find('\0') != std::string::npos)
        return std::nullopt;
    return path;
}

std::vector<std::string> localPathsFromUriList(std::string_view uriList) {
    std::vector<std::string> paths;
    for (const std::string& line : textToLines(uriList)) {
        if (line.starts_with('#'))
            continue;
        // A blank line lacks the scheme and so drops out here as well.
        if (std::optional<std::string> path = fileUriPath(line))
            paths.push_back(std::move(*path));
    }
    return paths;
}
