/*
 * Cuts paths into name, folder and extension by first finding the last delimiter, then taking a
 * piece of the text on either side of it. Pieces are views into the caller's bytes, so they last
 * only as long as those do; only adding a trailing delimiter builds a new string.
 */
#include "platform/PathSyntax.h"

namespace {
constexpr auto npos = std::string_view::npos;
}

std::size_t PathSyntax::lastDelimiter(std::string_view path) const {
    // In UTF-8 no byte of a multi-byte character equals "/", so a plain backward search is enough.
    if (codePage_.id() == CodePage::Id::Utf8 && !windows_)
        return path.rfind('/');
    std::size_t found = npos;
    // Walks forward from the start, since a byte seen from the end does not tell whether it is a
    // trail byte.
    for (std::size_t pos = 0; pos < path.size(); pos += codePage_.charLength(path, pos)) {
        if (isDelimiterByte(path[pos]))
            found = pos;
    }
    return found;
}

std::size_t PathSyntax::lastCharacter(std::string_view path, char byte, std::size_t from) const {
    if (codePage_.id() == CodePage::Id::Utf8) {
        const std::size_t pos = path.rfind(byte);
        // A hit before `from` lies in a folder's name: "a.b/c" has its dot at 1 but its name at 4,
        // so no extension.
        return pos != npos && pos >= from ? pos : npos;
    }
    // `from` always follows a delimiter, so it starts a character.
    std::size_t found = npos;
    for (std::size_t pos = from; pos < path.size(); pos += codePage_.charLength(path, pos)) {
        if (path[pos] == byte)
            found = pos;
    }
    return found;
}

std::string_view PathSyntax::namePart(std::string_view path) const {
    const std::size_t delimiter = lastDelimiter(path);
    return delimiter == npos ? path : path.substr(delimiter + 1);
}

std::string_view PathSyntax::pathPart(std::string_view path) const {
    const std::size_t delimiter = lastDelimiter(path);
    return delimiter == npos ? std::string_view() : path.substr(0, delimiter + 1);
}

std::string_view PathSyntax::extension(std::string_view path) const {
    const std::size_t delimiter = lastDelimiter(path);
    const std::size_t nameStart = delimiter == npos ? 0 : delimiter + 1;
    const std::size_t dot = lastCharacter(path, '.', nameStart);
    // A leading dot counts: ".profile" is all extension, and withoutExtension leaves nothing of
    // it.
    return dot == npos ? std::string_view() : path.substr(dot);
}

std::string_view PathSyntax::directory(std::string_view path) const {
    const std::size_t delimiter = lastDelimiter(path);
    if (delimiter == npos)
        return {};
    // "/a" gives "/" and "/a/b" gives "/a". The startsCharacter test keeps a trail byte equal to
    // "\" from passing for a separator: ソ\x gives ソ.
    const bool keep =
        path[delimiter] == ':' || delimiter == 0 ||
        (isDelimiterByte(path[delimiter - 1]) && codePage_.startsCharacter(path, delimiter - 1));
    return path.substr(0, keep ? delimiter + 1 : delimiter);
}

std::string_view PathSyntax::withoutExtension(std::string_view path) const {
    return path.substr(0, path.size() - extension(path).size());
}

bool PathSyntax::endsWithDelimiter(std::string_view path) const {
    return !path.empty() && path.back() == separator() &&
           !codePage_.isTrailByte(path, path.size() - 1);
}

std::string PathSyntax::withTrailingDelimiter(std::string_view path) const {
    std::string result(path);
    // An empty path gains one as well, so "" becomes "/" under POSIX; "C:" becomes "C:\" under
    // Windows.
    if (!endsWithDelimiter(path))
        result += separator();
    return result;
}
