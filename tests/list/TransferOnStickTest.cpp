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
        // The phase told, counted from 1, that the stick is pulled out at: copying, writing
        // out, reading back, writing the list, writing it out.
        int pulledAtPhase;
        bool listWritten;
    };
    const Case cases[] = {
        {"pulled while written out", 2, false},
        {"pulled while read back", 3, false},
        {"pulled while the list is written out", 5, true},
    };
    for (const Case& c : cases) {
        TestMount stick{temp.makeFolder(c.what)};
        if (!stick.mountFat(temp / (c.what + ".img")))
            GTEST_SKIP() << stick.whyNot();
        TransferReport report;
        {
            const std::optional<TargetFolder> folder = TargetFolder::open(stick.folder());
            ASSERT_TRUE(folder) << c.what;
            TransferRequest options;
            options.listName = "car.m3u";
            options.verify = true;
            TransferSteps steps;
            int phases = 0;
            steps.phase = [&](TransferPhase) {
                if (++phases == c.pulledAtPhase)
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
