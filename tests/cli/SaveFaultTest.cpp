// kandrel-cli -o saves as the window does; here each file-system call of that save fails in
// turn, and nothing may be lost, left half-written or left behind.
#include "support/FaultInjection.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

class SaveFaultTest : public testing::Test {
protected:
    void SetUp() override {
        temp.write("music/a.mp3");
        temp.write("music/b.wav");
    }

    // The list folder as a save starts: empty, or holding the old list.
    void startWith(bool oldList) {
        fs::remove_all(lists);
        fs::create_directory(lists);
        if (oldList)
            temp.write("lists/party.m3u", oldBytes);
    }
    std::vector<std::string> namesInLists() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(lists))
            names.push_back(entry.path().filename().string());
        return names;
    }
    FaultRun save(int failing, bool unnamedFiles) const {
        return runWithFault({KANDREL_CLI, temp / "music", "-o", list}, {lists}, failing, EIO,
                            unnamedFiles);
    }

    TempFolder temp;
    const std::string lists = temp / "lists";
    const std::string list = lists + "/party.m3u";
    const std::string oldBytes = "/old/list.mp3\r\n";
};

TEST_F(SaveFaultTest, EveryCallThatFailsLeavesTheOldListAndNothingElseAndIsReported) {
    struct Case {
        const char* name;
        bool oldList, unnamedFiles;
    };
    const Case cases[] = {
        {"replacing a list", true, true},
        {"a new list", false, true},
        {"replacing a list where no unnamed file can be made", true, false},
        {"a new list where no unnamed file can be made", false, false},
    };
    const std::string createError = "kandrel-cli: ファイル " + list + " を作成できません\n";
    const std::string writeError = "kandrel-cli: ストリームへの書き込みエラー\n";
    for (const Case& c : cases) {
        startWith(c.oldList);
        const FaultRun clean = save(0, c.unnamedFiles);
        ASSERT_EQ(clean.exitStatus, 0) << c.name << ": " << clean.standardError;
        const std::string saved = temp / "music/a.mp3\r\n" + temp / "music/b.wav\r\n";
        ASSERT_EQ(readBytes(list), saved) << c.name;
        ASSERT_TRUE(std::count(clean.calls.begin(), clean.calls.end(), "rename")) << c.name;

        for (std::size_t failing = 1; failing <= clean.calls.size(); ++failing) {
            startWith(c.oldList);
            const FaultRun run = save(static_cast<int>(failing), c.unnamedFiles);
            const std::string at = std::string(c.name) + ", call " + std::to_string(failing) +
                                   " of " + std::to_string(clean.calls.size()) +
                                   " failing: " + clean.calls[failing - 1];
            EXPECT_EQ(run.exitStatus, 1) << at;
            EXPECT_TRUE(run.standardError == createError || run.standardError == writeError)
                << at << ": " << run.standardError;
            if (c.oldList) {
                EXPECT_EQ(readBytes(list), oldBytes) << at;
                EXPECT_EQ(namesInLists(), std::vector<std::string>{"party.m3u"}) << at;
            } else {
                EXPECT_TRUE(namesInLists().empty()) << at;
            }
        }
    }
}

} // namespace
