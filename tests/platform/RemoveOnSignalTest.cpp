#include "platform/RemoveOnSignal.h"

#include "platform/FileSystem.h"
#include "support/Process.h"
#include "support/TempFolder.h"

#include <csignal>
#include <sys/resource.h>

#include <gtest/gtest.h>

namespace {

// Runs `body` in a child process and gives how it ended: the signal that ended it, or 0
// when it exited.
int endingSignalOf(const std::function<void()>& body) {
    return Process::fork([&] {
               body();
               return true;
           })
        .wait()
        .signal;
}

TEST(RemoveOnSignalTest, AnEndingSignalRemovesTheGuardedNamesAndStillEndsTheProcess) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        TempFolder temp;
        const std::string guarded = temp.write(".kandrel-part");
        const std::string released = temp.write("song.mp3");
        const int ended = endingSignalOf([&] {
            const rlimit noCore{0, 0}; // SIGQUIT's
            ::setrlimit(RLIMIT_CORE, &noCore);
            { RemoveOnSignal done(released); }
            RemoveOnSignal guard(guarded);
            ::raise(signal);
        });
        EXPECT_EQ(ended, signal);
        EXPECT_FALSE(pathExists(guarded)) << strsignal(signal);
        EXPECT_TRUE(pathExists(released)) << "a guard that ended gives its name back";
    }
}

TEST(RemoveOnSignalTest, AnIgnoredSignalStaysIgnored) {
    TempFolder temp;
    const std::string guarded = temp.write(".kandrel-part");
    const int ended = endingSignalOf([&] {
        std::signal(SIGHUP, SIG_IGN); // as under nohup
        RemoveOnSignal guard(guarded);
        ::raise(SIGHUP);
    });
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(pathExists(guarded));
}

TEST(RemoveOnSignalTest, TheGuardLeavesTheNameAlone) {
    TempFolder temp;
    const std::string name = temp.write("list.m3u", "kept");
    { RemoveOnSignal guard(name); }
    EXPECT_EQ(readBytes(name), "kept");
}

// A name about to be made exclusively may turn out to be another program's: until it is
// armed, its guard removes nothing.
TEST(RemoveOnSignalTest, AnUnarmedGuardRemovesNothing) {
    TempFolder temp;
    const std::string theirs = temp.write("song.mp3", "theirs");
    const std::string ours = temp.write(".kandrel-part");
    const int ended = endingSignalOf([&] {
        RemoveOnSignal unarmed(RemoveOnSignal::noFolder, theirs, RemoveOnSignal::Unarmed{});
        RemoveOnSignal armed(RemoveOnSignal::noFolder, ours, RemoveOnSignal::Unarmed{});
        armed.arm();
        ::raise(SIGTERM);
    });
    EXPECT_EQ(ended, SIGTERM);
    EXPECT_EQ(readBytes(theirs), "theirs");
    EXPECT_FALSE(pathExists(ours));
}

} // namespace
