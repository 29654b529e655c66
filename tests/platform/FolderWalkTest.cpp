/*
 * Checks that walking folders with threads that read ahead gives the same steps in the same order
 * as a plain recursive walk. walkPlainly produces the expected steps, and noting turns the
 * callbacks of the real walk into strings of the same form, so both sides compare as vectors.
 * makeTree supplies the tree from a fixed seed. Outside Windows it also has links and locked
 * folders, and comparisons that need the locks to hold run as an unprivileged user. The other
 * tests cover several trees in one walk, a given order, a stop and an exception.
 */
#include "platform/FolderWalk.h"

#include "platform/FolderListing.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <atomic>
#include <random>
#include <stdexcept>
#include <stop_token>

#include <gtest/gtest.h>

#ifndef _WIN32
#include "support/Process.h"

#include <sys/resource.h>
#include <sys/stat.h>
#endif

namespace {

using Steps = std::vector<std::string>;

// The walk done plainly, one folder after another: what the read-ahead must give.
void walkPlainly(const std::string& folder, Steps& steps, std::vector<FolderId>& above,
                 const FolderOrder& order = {}) {
    int osError = 0;
    const auto listing = listFolder(folder, &osError, order);
    if (!listing) {
        steps.push_back("unreadable " + folder + " " + std::to_string(osError));
        return;
    }
    // above holds the identities from the top folder down to the parent of this one. A link back
    // to one of them is passed over without a step, which ends loops whose paths would grow for
    // ever. A folder reached twice by separate ways is walked twice.
    if (std::find(above.begin(), above.end(), listing->id) != above.end())
        return;
    above.push_back(listing->id);
    for (const FolderListing::Entry& entry : listing->entries) {
        // The name is appended directly, so folder must end in a separator; the recursive call
        // adds one for the next level.
        const std::string path = folder + std::string(listing->name(entry));
        if (entry.isFolder)
            walkPlainly(path + systemPathSyntax().separator(), steps, above, order);
        else
            steps.push_back(path);
    }
    // Taken off again so that the folders beside this one do not count it as above them. The early
    // returns come before the push and leave the vector balanced.
    above.pop_back();
}

// Steps that note what they are told in `steps`.
FolderWalkSteps noting(Steps& steps) {
    // The callbacks hold a reference to the caller's vector, which must outlive them. The path of
    // a file comes as a view and is copied into it.
    FolderWalkSteps tell;
    tell.file = [&](std::string_view path) { steps.emplace_back(path); };
    tell.unreadable = [&](const std::string& path, int osError) {
        steps.push_back("unreadable " + path + " " + std::to_string(osError));
    };
    return tell;
}

Steps walked(const std::string& folder, FolderWalkOptions options) {
    Steps steps;
    walkFolder(folder, noting(steps), systemPathSyntax(), options);
    return steps;
}

// From no readers to many, and from no room ahead to plenty.
const FolderWalkOptions readAheads[] = {{0, 1 << 16, {}, {}},
                                        {1, 1, {}, {}},
                                        {4, 8, {}, {}},
                                        {4, 1 << 16, {}, {}},
                                        {16, 1 << 16, {}, {}}};

#ifdef _WIN32
constexpr long lockedAtLeast = 0;
#else
constexpr long lockedAtLeast = 2; // folders locked and reached by the walk
#endif

// A tree of a few hundred folders, some empty, some deep, with files among them.
std::string makeTree(const TempFolder& temp) {
    std::mt19937 random(7);
    std::vector<std::string> folders = {"tree"};
    temp.makeFolder("tree");
    for (int i = 0; i < 300; ++i) {
        const std::string& parent = folders[random() % folders.size()];
        // parent refers into the vector that grows here. It is read before push_back can move the
        // elements and must not be used afterwards. The number i keeps names apart when the random
        // part repeats.
        folders.push_back(parent + "/d" + std::to_string(random() % 1000) + "_" +
                          std::to_string(i));
        temp.makeFolder(folders.back());
    }
    for (int i = 0; i < 1500; ++i)
        temp.write(folders[random() % folders.size()] + "/f" + std::to_string(random() % 100000));
#ifndef _WIN32
    temp.makeLink("tree/loop", temp / "tree");
    // If folders[2] lies above folders[5] this is another loop; if not, it is a second way to the
    // same folders.
    temp.makeLink(folders[5] + "/up", temp / folders[2]);
    // Locked last, when everything has been written. A locked folder also hides what is below it,
    // so four locks can give fewer than four unreadable steps.
    for (const std::size_t locked : {3, 40, 41, 200})
        ::chmod((temp / folders[locked]).c_str(), 0);
#endif
    return temp / "tree/";
}

TEST(FolderWalkTest, ReadingAheadKeepsTheOrderOfAPlainWalk) {
    TempFolder temp;
    const std::string tree = makeTree(temp);
    const auto check = [&] {
        Steps expected;
        std::vector<FolderId> above;
        walkPlainly(tree, expected, above);
        bool same = true;
        for (const FolderWalkOptions& options : readAheads) {
            const Steps steps = walked(tree, options);
            EXPECT_EQ(steps, expected) << options.readers << " readers, " << options.readAhead;
            // Collected beside the EXPECT because the bool that check returns is what
            // runAsUnprivilegedUser passes on.
            same = same && steps == expected;
        }
        const auto unreadable = std::count_if(expected.begin(), expected.end(), [](auto& step) {
            return step.starts_with("unreadable");
        });
        // The lower bounds keep two nearly empty walks from passing as equal.
        return same && expected.size() > 500 && unreadable >= lockedAtLeast;
    };
#ifdef _WIN32
    EXPECT_TRUE(check());
#else
    ::chmod(temp.path().c_str(), 0755);
    EXPECT_TRUE(runAsUnprivilegedUser(check));
#endif
}

#ifndef _WIN32
// A limit on the user's threads (ulimit -u) leaves the walk fewer readers, or none: it reads
// the folders itself then, in the same order.
TEST(FolderWalkTest, AWalkGoesOnWithTheReadersThatCouldBeStarted) {
    TempFolder temp;
    const std::string tree = makeTree(temp);
    ::chmod(temp.path().c_str(), 0755);
    for (const rlim_t threads : {1, 2, 3}) {
        EXPECT_TRUE(runAsUnprivilegedUser([&] {
            Steps expected;
            std::vector<FolderId> above;
            walkPlainly(tree, expected, above);
            // The limit counts the user's threads, the walking one included: 1 leaves no room for
            // a reader, 2 at most one and 3 at most two. It is set after the plain walk, which
            // needs no threads.
            const rlimit limit{threads, threads};
            return ::setrlimit(RLIMIT_NPROC, &limit) == 0 && walked(tree, {}) == expected;
        })) << threads
            << " threads";
    }
}
#endif

// The trees of a drop share one walk: each is walked as it would be alone, in their order,
// and the readers start once for all of them.
TEST(FolderWalkTest, SeveralTreesAreOneWalkInTheirOrder) {
    TempFolder temp;
    const std::string tree = makeTree(temp);
    std::vector<std::string> trees;
    const auto top = listFolder(tree);
    for (const FolderListing::Entry& entry : top->entries) {
        if (entry.isFolder)
            trees.push_back(tree + std::string(top->name(entry)) + systemPathSyntax().separator());
    }
    // The first tree again: it must be walked in full a second time, not skipped as already seen.
    trees.push_back(trees.front());
    trees.push_back(temp / "missing" + systemPathSyntax().separator());
    const auto check = [&] {
        Steps expected;
        for (const std::string& folder : trees) {
            std::vector<FolderId> above;
            walkPlainly(folder, expected, above);
        }
        bool same = expected.size() > 500;
        // A copy, since each round adds a callback that refers to its own counter. The counter is
        // atomic because several readers can report at once.
        for (FolderWalkOptions options : readAheads) {
            std::atomic<int> started = 0;
            options.readerStarted = [&] { ++started; };
            Steps steps;
            {
                // The walk is destroyed with this block, before the number of started readers is
                // compared.
                FolderWalk walk(trees, systemPathSyntax(), options);
                for (std::size_t i = 0; i <= trees.size(); ++i) // and once past the last
                    walk.walkNext(noting(steps));
            }
            EXPECT_EQ(steps, expected) << options.readers << " readers, " << options.readAhead;
            EXPECT_EQ(started, options.readers);
            same = same && steps == expected && started == options.readers;
        }
        return same;
    };
#ifdef _WIN32
    EXPECT_TRUE(check());
#else
    ::chmod(temp.path().c_str(), 0755);
    EXPECT_TRUE(runAsUnprivilegedUser(check));
#endif
}

// A sorted list has each folder walked in an order of its own.
TEST(FolderWalkTest, EachFolderIsWalkedInTheOrderGiven) {
    TempFolder temp;
    const std::string tree = makeTree(temp);
    FolderWalkOptions options;
    options.order = [](std::string_view a, std::string_view b) { return a > b; };
    Steps expected;
    std::vector<FolderId> above;
    walkPlainly(tree, expected, above, options.order);
    const Steps steps = walked(tree, options);
    EXPECT_EQ(steps, expected);
    // Shows that the order given made a difference; without this, ignoring it on both sides would
    // pass.
    EXPECT_NE(steps, walked(tree, {}));
}

TEST(FolderWalkTest, AStopEndsTheWalkOfEveryTree) {
    TempFolder temp;
    const std::string tree = makeTree(temp);
    std::stop_source stop;
    int files = 0;
    FolderWalkSteps steps;
    steps.file = [&](std::string_view) {
        if (++files == 100)
            stop.request_stop();
    };
    steps.stop = stop.get_token();
    FolderWalk walk({tree, tree});
    walk.walkNext(steps);
    // The stop came during the first tree, so this call must not reach a single file of the
    // second.
    walk.walkNext(steps);
    EXPECT_EQ(files, 100);
}

TEST(FolderWalkTest, WhatAStepThrowsEndsTheWalk) {
    TempFolder temp;
    const std::string tree = makeTree(temp);
    int files = 0;
    FolderWalkSteps steps;
    steps.file = [&](std::string_view) {
        // The exception leaves through walkFolder, and the count staying at 100 shows that no
        // further file was told.
        if (++files == 100)
            throw std::runtime_error("enough");
    };
    EXPECT_THROW(walkFolder(tree, steps), std::runtime_error);
    EXPECT_EQ(files, 100);
}

} // namespace
