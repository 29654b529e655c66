#include "list/Transfer.h"

#include "platform/FileSystem.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <unistd.h>
#include <utility>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

StringList listOf(std::vector<std::string> entries) {
    StringList list;
    list.assign(std::move(entries));
    return list;
}

TEST(TransferTest, CopiesEveryEntryInOrderTellingEachBeforeItsCopy) {
    TempFolder temp;
    const StringList entries = listOf({temp.write("a/1.mp3", "one"), temp.write("b/2.wav", "two"),
                                       temp.write("b/c/3 曲.mid", "three")});
    const std::vector<std::string> names = {"1.mp3", "2.wav", "3 曲.mid"};
    // The folder with and without a final delimiter.
    for (const std::string& folder : {temp.makeFolder("to"), temp.makeFolder("slash") + "/"}) {
        const std::string into = fs::path(folder + "/").lexically_normal().string();
        std::vector<std::pair<int, int>> calls;
        const TransferCounts counts = transferFiles(entries, folder, [&](int index, int count) {
            calls.emplace_back(index, count);
            EXPECT_FALSE(pathExists(into + names[index])) << "told after the copy: " << index;
            if (index > 0) {
                EXPECT_TRUE(pathExists(into + names[index - 1])) << "out of order: " << index;
            }
        });
        EXPECT_EQ(counts.copied, 3) << folder;
        EXPECT_EQ(counts.skipped, 0) << folder;
        EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}}));
        EXPECT_EQ(readBytes(into + names[0]) + readBytes(into + names[1]) +
                      readBytes(into + names[2]),
                  "onetwothree");
    }
}

TEST(TransferTest, SkipsWhatCannotBeCopiedAndGoesOn) {
    TempFolder temp;
    const std::string to = temp.makeFolder("to");
    temp.write("to/there.mp3", "old");
    const StringList entries = listOf({
        temp.write("a/same.mp3", "first"),
        temp.write("b/same.mp3", "second"), // the same name from another folder
        temp / "missing.mp3",
        temp.write("there.mp3", "new"),
        temp.write("last.mp3", "last"),
    });
    const TransferCounts counts = transferFiles(entries, to);
    EXPECT_EQ(counts.copied, 2);
    EXPECT_EQ(counts.skipped, 3);
    EXPECT_EQ(readBytes(to + "/same.mp3"), "first");
    EXPECT_EQ(readBytes(to + "/there.mp3"), "old");
    EXPECT_EQ(readBytes(to + "/last.mp3"), "last");
    EXPECT_FALSE(pathExists(to + "/missing.mp3"));
}

// Runs a test inside `folder`, going back afterwards.
class InsideFolder {
public:
    explicit InsideFolder(const std::string& folder)
        : saved_(currentFolder()) {
        if (::chdir(folder.c_str()) != 0)
            ADD_FAILURE() << "cannot enter " << folder;
    }
    ~InsideFolder() {
        if (::chdir(saved_.c_str()) != 0)
            ADD_FAILURE() << "cannot go back to " << saved_;
    }

private:
    std::string saved_;
};

TEST(TransferTest, AnEntryWithoutAFullPathIsTakenFromTheCurrentFolder) {
    TempFolder temp;
    temp.write("here/bare.mp3", "bare");
    temp.write("here/sub/relative.mp3", "relative");
    const std::string to = temp.makeFolder("to");
    const InsideFolder inside(temp / "here");
    const TransferCounts counts = transferFiles(listOf({"bare.mp3", "sub/relative.mp3"}), to);
    EXPECT_EQ(counts.copied, 2);
    EXPECT_EQ(readBytes(to + "/bare.mp3"), "bare");
    EXPECT_EQ(readBytes(to + "/relative.mp3"), "relative");
}

} // namespace
