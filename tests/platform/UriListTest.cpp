#include "platform/UriList.h"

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

} // namespace
