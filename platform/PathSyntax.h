#pragma once

#include "platform/CodePage.h"

#include <string>
#include <string_view>

// How a path is taken apart: which bytes delimit its elements (Windows: "\" and ":";
// POSIX: "/") and the code page whose double-byte characters are never split. A trail byte
// is never a delimiter or a dot, even when its value is "\" (ソ is 83 5C in CP932).
class PathSyntax {
public:
    static PathSyntax windows(CodePage codePage) { return PathSyntax(codePage, true); }
    static PathSyntax posix(CodePage codePage) { return PathSyntax(codePage, false); }

    const CodePage& codePage() const { return codePage_; }
    char separator() const { return windows_ ? '\\' : '/'; }

    // The text after the last delimiter (all of `path` when there is none).
    std::string_view namePart(std::string_view path) const;
    // The text up to and including the last delimiter (empty when there is none).
    std::string_view pathPart(std::string_view path) const;
    // From the last "." after the last delimiter to the end, dot included; else empty.
    std::string_view extension(std::string_view path) const;
    // The text before the last delimiter, which stays when it is ":", the first character,
    // or a separator right after ":" or another separator: C:\Music gives C:\.
    std::string_view directory(std::string_view path) const;
    std::string_view withoutExtension(std::string_view path) const;
    // The last character is a single-byte separator (a final ":" does not count).
    bool endsWithDelimiter(std::string_view path) const;
    // `path` with one separator appended unless it already ends with one.
    std::string withTrailingDelimiter(std::string_view path) const;

private:
    PathSyntax(CodePage codePage, bool windows)
        : codePage_(codePage)
        , windows_(windows) {}

    bool isDelimiterByte(char byte) const {
        return byte == '/' ? !windows_ : windows_ && (byte == '\\' || byte == ':');
    }
    // Index of the last delimiter character, or npos.
    std::size_t lastDelimiter(std::string_view path) const;
    // Index of the last character start holding `byte` at or after `from`, or npos.
    std::size_t lastCharacter(std::string_view path, char byte, std::size_t from) const;

    CodePage codePage_;
    bool windows_;
};

// The syntax of the platform's own paths: POSIX with UTF-8 here.
PathSyntax systemPathSyntax();
