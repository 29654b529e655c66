// Feeds a name and a pattern to matchesNamePattern and checks the rules that hold whatever
// they are. The first byte chooses the code page (even: UTF-8, odd: CP932); the rest is the
// name, a zero byte, then the pattern. A run that takes too long is a finding too: a
// pattern of many "*" must not make the match take exponential time.
#include "fuzz/Check.h"
#include "platform/CodePage.h"
#include "platform/NamePattern.h"
#include "platform/Text.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

std::size_t characterCount(std::string_view text, const CodePage& codePage) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += codePage.charLength(text, pos))
        ++count;
    return count;
}

bool holdsWildcard(std::string_view text) {
    return text.find_first_of("*?") != std::string_view::npos;
}

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string asciiUpper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const CodePage codePage = data[0] % 2 ? CodePage::cp932() : CodePage::utf8();
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t zero = input.find('\0');
    const std::string_view name = input.substr(0, zero);
    const std::string_view pattern =
        zero == std::string_view::npos ? std::string_view() : input.substr(zero + 1);
    const auto matches = [&](std::string_view n, std::string_view p) {
        return matchesNamePattern(n, p, codePage);
    };

    const bool matched = matches(name, pattern);
    CHECK(matches(name, "*"));
    CHECK(matches(name, "*.*"));
    CHECK(!matches(name, ""));
    // A "*" in front takes nothing away.
    if (matched)
        CHECK(matches(name, "*" + std::string(pattern)));
    // Without wildcards, and without the final dot that asks for no extension, a pattern
    // is a name compared without regard to case.
    if (!holdsWildcard(pattern) && !pattern.ends_with('.') && !pattern.ends_with(".*"))
        CHECK(matched == (!pattern.empty() && sameText(name, pattern, codePage)));
    if (!name.empty() && !holdsWildcard(name) && !name.ends_with('.'))
        CHECK(matches(name, name));
    // "?" is one character, a double-byte one as a whole.
    if (!name.empty()) {
        const std::size_t characters = characterCount(name, codePage);
        CHECK(matches(name, std::string(characters, '?')));
        CHECK(!matches(name, std::string(characters + 1, '?')));
    }
    // Case is ignored (in ASCII, where no trail byte of a double-byte character can change).
    if (isAscii(name) && isAscii(pattern))
        CHECK(matches(asciiUpper(name), pattern) == matched);
    return 0;
}
