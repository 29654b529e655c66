// kandrel-cli -o saves as the window does; here each file-system call of that save fails in
// turn, and nothing may be lost, left half-written or left behind.
#include "platform/FailureText.h"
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

    // The list folder as a save starts: empty, or holding the old list, which another hard
    // link outside the folder may share.
    void startWith(bool oldList, bool linked = false) {
        fs::remove_all(lists);
        fs::remove(otherLink);
        fs::create_directory(lists);
        if (oldList)
            temp.write("lists/party.m3u", oldBytes);
        if (linked)
            fs::create_hard_link(list, otherLink);
    }
    std::vector<std::string> namesInLists() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(lists))
            names.push_back(entry.path().filename().string());
        return names;
    }
    FaultRun save(int failing, bool unnamedFiles) const {
        return runWithFault({KANDREL_CLI, temp / "music", "-o", list}, {lists},
                            Fault::failure(failing).withUnnamedFiles(unnamedFiles));
    }

    TempFolder temp;
    const std::string lists = temp / "lists";
    const std::string list = lists + "/party.m3u";
    const std::string otherLink = temp / "other-link.m3u";
    std::string oldBytes = "/old/list.mp3\r\n";
    const std::string saved = temp / "music/a.mp3\r\n" + temp / "music/b.wav\r\n";
    const std::string createError = "kandrel-cli: ファイル " + list + " を作成できません\n";
    const std::string writeError =
        "kandrel-cli: ファイル " + list + " に書き込めません: " + osErrorText(EIO) + "\n";
};

// Whether `bytes` are the new list up to some point and the old one past it.
bool newThenOld(const std::string& bytes, const std::string& saved, const std::string& old) {
    for (std::size_t n = 0; n <= saved.size(); ++n) {
        if (bytes == saved.substr(0, n) + old.substr(std::min(n, old.size())))
            return true;
    }
    return false;
}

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
    for (const Case& c : cases) {
        startWith(c.oldList);
        const FaultRun clean = save(0, c.unnamedFiles);
        ASSERT_EQ(clean.exitStatus, 0) << c.name << ": " << clean.standardError;
        ASSERT_EQ(readBytes(list), saved) << c.name;
        ASSERT_TRUE(std::count(clean.calls.begin(), clean.calls.end(), "renameat")) << c.name;

        for (std::size_t failing = 1; failing <= clean.calls.size(); ++failing) {
            startWith(c.oldList);
            const FaultRun run = save(static_cast<int>(failing), c.unnamedFiles);
            const std::string at = std::string(c.name) + ", call " + std::to_string(failing) +
                                   " of " + std::to_string(clean.calls.size()) +
                                   " failing: " + clean.calls[failing - 1];
            // Closing the folder that the save was made in, once the list is in place, may
            // fail unharmed.
            if (run.exitStatus == 0 && failing == clean.calls.size() &&
                clean.calls.back() == "close") {
                EXPECT_EQ(readBytes(list), saved) << at;
                continue;
            }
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

namespace {

// A list with another hard link is written in place: a failure leaves the new bytes up to it
// and the old ones past it, never an emptied list, and the message names the list and the
// cause.
TEST_F(SaveFaultTest, EveryCallThatFailsInPlaceLeavesTheOldBytesPastIt) {
    oldBytes = "/old/a list that is longer than the new one, so that its end can be seen.mp3\r\n";
    startWith(true, true);
    const FaultRun clean = save(0, true);
    ASSERT_EQ(clean.exitStatus, 0) << clean.standardError;
    ASSERT_EQ(readBytes(otherLink), saved);
    ASSERT_FALSE(std::count(clean.calls.begin(), clean.calls.end(), "rename"));

    for (std::size_t failing = 1; failing <= clean.calls.size(); ++failing) {
        startWith(true, true);
        const FaultRun run = save(static_cast<int>(failing), true);
        const std::string at = "call " + std::to_string(failing) + " of " +
                               std::to_string(clean.calls.size()) +
                               " failing: " + clean.calls[failing - 1];
        EXPECT_EQ(run.exitStatus, 1) << at;
        EXPECT_TRUE(run.standardError == createError || run.standardError == writeError)
            << at << ": " << run.standardError;
        EXPECT_TRUE(newThenOld(readBytes(otherLink), saved, oldBytes))
            << at << ": " << readBytes(otherLink);
        EXPECT_EQ(namesInLists(), std::vector<std::string>{"party.m3u"}) << at;
    }
}

} // namespace
