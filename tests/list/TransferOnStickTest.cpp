// A transfer onto a FAT stick (an image mounted through fusefat) pulled out after its copies:
// while they are written out, read back, or while the list is written out.
#include "list/Transfer.h"
#include "support/FileSystemFaults.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(TransferOnStickTest, AStickPulledOutAfterTheCopiesGetsNoListOnTheDiskBelow) {
    TempFolder temp;
    StringList list;
    for (const char* name : {"1.mp3", "2.mp3", "3.mp3"})
        list.append(temp.write(std::string("src/") + name, patternedBytes(100'000)));
    struct Case {
        std::string what;
        int pulledAtStage; // the stage told, counted from 1, that the stick is pulled out at
        bool listWritten;
    };
    const Case cases[] = {
        {"pulled while written out", 1, false},
        {"pulled while read back", 2, false},
        {"pulled while the list is written out", 3, true},
    };
    for (const Case& c : cases) {
        TestMount stick{temp.makeFolder(c.what)};
        if (!stick.mountFat(temp / (c.what + ".img")))
            GTEST_SKIP() << stick.whyNot();
        TransferReport report;
        {
            const std::optional<TargetFolder> folder = TargetFolder::open(stick.folder());
            ASSERT_TRUE(folder) << c.what;
            TransferOptions options;
            options.listName = "car.m3u";
            options.verify = true;
            TransferSteps steps;
            int stages = 0;
            steps.stage = [&](TransferStage) {
                if (++stages == c.pulledAtStage)
                    stick.pullOut();
            };
            report = runTransfer(planTransfer(list, *folder), *folder, options, steps);
        }
        ASSERT_TRUE(report.folderLost) << c.what;
        EXPECT_EQ(report.folderLost->cause, CopyCause::FolderGone) << c.what;
        EXPECT_EQ(report.list.has_value(), c.listWritten) << c.what;
        EXPECT_EQ(report.copied, 3) << c.what;
        EXPECT_TRUE(report.failures.empty()) << c.what;
        EXPECT_EQ(namesIn(stick.folder()), std::vector<std::string>{})
            << c.what << ": nothing written to the disk below the stick";
    }
}

} // namespace
