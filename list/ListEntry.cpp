#include "list/ListEntry.h"

#include "list/ListLine.h"
#include "platform/FileSystem.h"
#include "platform/UriList.h"

#include <algorithm>
#include <vector>

namespace {

// Decoded bytes in the code page: URIs hold UTF-8, which is converted where the code page
// is another and can hold it exactly; other bytes stay as they are.
std::string inCodePage(std::string bytes, const CodePage& codePage) {
    if (codePage == CodePage::utf8())
        return bytes;
    const std::optional<std::u16string> units = CodePage::utf8().toUtf16Exactly(bytes);
    if (!units)
        return bytes;
    std::string converted = codePage.fromUtf16(*units);
    return codePage.toUtf16Exactly(converted) == units ? converted : bytes;
}

// A file URI's path as the syntax writes paths: "/C:/Music/a.mp3" is "C:\Music\a.mp3" on
// Windows.
std::string fromUriPath(std::string_view path, const PathSyntax& syntax) {
    if (syntax.separator() == '/')
        return std::string(path);
    if (path.size() >= 3 && path[0] == '/' && path[2] == ':')
        path.remove_prefix(1);
    std::string windows(path);
    std::replace(windows.begin(), windows.end(), '/', '\\');
    return inCodePage(std::move(windows), syntax.codePage());
}

std::string withSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// A path line: the first of its spellings that names an existing item, the literal one
// first; the literal one when none does.
std::optional<std::string> pathEntry(std::string_view line, ListLine kind,
                                     const std::string& listFolder, const PathSyntax& syntax) {
    const bool escaped = holdsPercentEscape(line);
    if (kind == ListLine::Absolute && !escaped)
        return std::nullopt;
    const bool backslashed =
        kind == ListLine::Relative && syntax.separator() == '/' && line.find('\\') != line.npos;
    const auto located = [&](const std::string& spelling) {
        return kind == ListLine::Absolute ? spelling : absolutePath(spelling, listFolder);
    };
    std::string literal = located(std::string(line));
    if ((!escaped && !backslashed) || pathExists(literal))
        return literal;
    std::vector<std::string> spellings;
    if (backslashed)
        spellings.push_back(withSlashes(std::string(line)));
    if (escaped) {
        std::string decoded = inCodePage(percentDecoded(line), syntax.codePage());
        // A zero byte would end the path where the file system reads it: another name.
        if (decoded.find('\0') == std::string::npos) {
            if (backslashed)
                spellings.push_back(withSlashes(decoded));
            spellings.push_back(std::move(decoded));
        }
    }
    for (const std::string& spelling : spellings) {
        std::string path = located(spelling);
        if (pathExists(path))
            return path;
    }
    return literal;
}

std::optional<std::string> entryOf(std::string_view line, ListLine kind,
                                   const std::string& listFolder, const PathSyntax& syntax) {
    switch (kind) {
    case ListLine::FileUri:
        if (std::optional<std::string> path = fileUriPath(line))
            return fromUriPath(*path, syntax);
        return std::nullopt;
    case ListLine::Absolute:
    case ListLine::Relative:
        return pathEntry(line, kind, listFolder, syntax);
    case ListLine::Blank:
    case ListLine::Comment:
    case ListLine::Url:
        break;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> listEntry(std::string_view line, const std::string& listFolder,
                                     const PathSyntax& syntax) {
    return entryOf(line, listLineKind(line, syntax), listFolder, syntax);
}

std::optional<std::string> locationEntry(std::string_view location, const std::string& listFolder,
                                         const PathSyntax& syntax) {
    const ListLine kind = listLineKind(location, syntax);
    return entryOf(location, kind == ListLine::Comment ? ListLine::Relative : kind, listFolder,
                   syntax);
}
