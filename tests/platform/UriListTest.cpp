/*
 * Pins how text/uri-list data becomes local paths, from whole lists down to single escapes. One
 * test feeds complete lists and compares the paths in order; the other checks one URI at a time,
 * then the two percent helpers by themselves. Both are tables of inputs with expected results.
 */
#include "platform/UriList.h"

#include <optional>

#include <gtest/gtest.h>

namespace {

TEST(UriListTest, LocalPathsAsBytesInOrder) {
    using Paths = std::vector<std::string>;
    struct Case {
        std::string uriList;
        Paths paths;
    };
    const Case cases[] = {
        {"file:///home/u/b.mp3\r\nfile:///home/u/a.mp3\r\n", {"/home/u/b.mp3", "/home/u/a.mp3"}},
        {"file:///m/%E6%9B%B2%20x.wav", {"/m/曲 x.wav"}},
        {"file:///m/%FF%fe.mid\n", {"/m/\xFF\xFE.mid"}}, // not UTF-8, kept as bytes
        {"file://localhost/m/a%2", {"/m/a%2"}},          // a broken escape stays as it is
        {"FILE:/m/a", {"/m/a"}},
        {"# a comment\r\nhttp://example.org/a.mp3\r\nfile://other-host/a\r\nfile:///ok", {"/ok"}},
        {"file:///m/" + std::string(5000, 'x'), {"/m/" + std::string(5000, 'x')}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(localPathsFromUriList(c.uriList), c.paths) << c.uriList;
}

TEST(UriListTest, OneFileUriAndItsEscapes) {
    struct Case {
        std::string_view uri;
        std::optional<std::string> path;
    };
    // No path means nullopt, not an empty string. file:music/x.mp3 gives none, as its path does
    // not start with a slash.
    const Case cases[] = {
        {"file:///music/a%2Cb.opus", "/music/a,b.opus"},
        {"file://localhost/music/100%25.ogg", "/music/100%.ogg"},
        {"file:/music/x.mp3", "/music/x.mp3"},
        {"File:///music/caf%E9.wav", "/music/caf\xE9.wav"},
        {"file://other/music/x.mp3", std::nullopt},
        {"file://localhost", std::nullopt},
        {"file:music/x.mp3", std::nullopt},
        {"http://host/x.mp3", std::nullopt},
        // A zero byte would cut the path short where the file system reads it.
        {"file:///music/a%00.mp3", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fileUriPath(c.uri), c.path) << c.uri;

    EXPECT_TRUE(holdsPercentEscape("with%20space.flac"));
    EXPECT_FALSE(holdsPercentEscape("100%.ogg"));
    EXPECT_FALSE(holdsPercentEscape("a%2"));
    // Hex digits count in either case: %23 gives # and %2e gives a dot, while the last %, with no
    // digits after it, stays.
    EXPECT_EQ(percentDecoded("%23start%2ewav%"), "#start.wav%");
}

} // namespace
