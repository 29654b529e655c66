/*
 * Drives TransferJob with callbacks that answer in the user's place, then checks the
 * TransferReport it ends with. The job plans the transfer and hands the plan to `ask`, whose
 * PlanAnswer either has it planned again under a changed request or lets the copying begin. Some
 * tests start the job on its own thread and take the report through a promise, while others call
 * run() and get it back directly. The callbacks capture locals of the test by reference, so those
 * locals have to outlive the job. The wording of the report is checked on reports filled in by
 * hand, without a job.
 */
#include "list/TransferJob.h"

#include "platform/CodePage.h"
#include "platform/FailureText.h"
#include "support/TempFolder.h"

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

StringList listOf(const std::vector<std::string>& entries) {
    StringList list;
    for (const std::string& entry : entries)
        list.append(entry);
    return list;
}

// The report of `job` started on its own thread, once it has finished.
TransferReport finished(TransferJob& job) {
    std::promise<TransferReport> report;
    // A promise takes one value, so a second call of this callback would throw.
    job.start([&](const TransferReport& done) { report.set_value(done); });
    return report.get_future().get();
}

TEST(TransferJobTest, AsksOnItsOwnThreadPlansAgainThereAndCopiesAsLastAnswered) {
    TempFolder temp;
    const std::string to = temp.makeFolder("to");
    // Two entries share the name track.mp3 in different folders, so the first plan holds one
    // collision. The third has a name outside ASCII.
    const StringList entries =
        listOf({temp.write("rock/track.mp3", "rock"), temp.write("jazz/track.mp3", "jazz"),
                temp.write(inSystemCodePage("曲.mp3"), "song")});
    // Filled on the job's thread and read here only once finished() has returned; waiting on the
    // future orders the two, so no lock is needed.
    std::vector<PlanQuestion> questions;
    std::vector<TransferPhase> phases;
    const std::thread::id caller = std::this_thread::get_id();
    TransferJob::Calls calls;
    calls.ask = [&](const PlanQuestion& question) {
        EXPECT_NE(std::this_thread::get_id(), caller);
        questions.push_back(question);
        TransferRequest request = question.request;
        // The question was stored just above, so a size of 1 means the first one.
        if (questions.size() == 1) {
            // Numbering ends the collision.
            request.number = true;
            return PlanAnswer{PlanAnswer::Kind::PlanAgain, request};
        }
        // The list's name arrives only with the Copy answer. A list written under it shows that
        // the request last answered is carried out, not the one that was planned.
        request.listName = "car.m3u8";
        return PlanAnswer{PlanAnswer::Kind::Copy, request};
    };
    calls.phase = [&](TransferPhase phase) { phases.push_back(phase); };
    TransferJob job(to, entries, {}, calls);
    const TransferReport report = finished(job);

    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0].request.names, NameChoice::Ask);
    EXPECT_FALSE(questions[0].plan->mayGo());
    // The first track.mp3 keeps its name, so only the second one is a problem.
    ASSERT_EQ(questions[0].plan->problems().size(), 1u);
    EXPECT_EQ(questions[0].plan->problems()[0]->reason.cause, CopyCause::NameEarlierInList);
    EXPECT_TRUE(questions[1].request.number);
    EXPECT_TRUE(questions[1].plan->mayGo());
    using enum TransferPhase;
    // Planning comes once for each question. WritingOut comes twice: after the copies, and again
    // after the list.
    EXPECT_EQ(phases, (std::vector<TransferPhase>{Planning, Planning, Copying, WritingOut,
                                                  WritingList, WritingOut}));
    EXPECT_TRUE(report.succeeded());
    EXPECT_EQ(report.copied, 3);
    // The number is the entry's place in the list: jazz/track.mp3 is second and becomes "002
    // track.mp3".
    EXPECT_EQ(readBytes(to + "/002 track.mp3"), "jazz");
    EXPECT_EQ(readBytes(to + "/car.m3u8"), "001 track.mp3\r\n002 track.mp3\r\n003 曲.mp3\r\n");
}

// Copy is taken only for a plan that may go: a plan that still awaits choices is declined,
// and new choices are planned first.
TEST(TransferJobTest, CopiesOnlyAPlanThatMayGo) {
    struct Case {
        std::string what;
        NameChoice answered;
        bool declined;
        int copied, failed;
    };
    // Both entries are named x.mp3. With Ask the collision stays open and Copy is declined. With
    // Skip the first is copied and the second counts as a failure, giving 1 and 1.
    const Case cases[] = {
        {"the problems left to the plan", NameChoice::Ask, true, 0, 0},
        {"the problems' files left out", NameChoice::Skip, false, 1, 1},
    };
    for (const Case& c : cases) {
        TempFolder temp;
        const std::string to = temp.makeFolder("to");
        int asked = 0;
        TransferJob::Calls calls;
        calls.ask = [&](const PlanQuestion& question) {
            ++asked;
            TransferRequest request = question.request;
            request.names = c.answered;
            return PlanAnswer{PlanAnswer::Kind::Copy, request};
        };
        TransferJob job(to, listOf({temp.write("a/x.mp3", "a"), temp.write("b/x.mp3", "b")}), {},
                        calls);
        const TransferReport report = job.run();
        // With Skip the changed request is planned again, yet the user is not asked a second time.
        EXPECT_EQ(asked, 1) << c.what;
        EXPECT_EQ(report.declined, c.declined) << c.what;
        EXPECT_EQ(report.copied, c.copied) << c.what;
        EXPECT_EQ(report.failures.size(), static_cast<std::size_t>(c.failed)) << c.what;
        // A file left out by choice still keeps the transfer from counting as a success.
        EXPECT_FALSE(report.succeeded()) << c.what;
        EXPECT_EQ(report.lines().empty(), c.declined) << c.what;
    }
}

TEST(TransferJobTest, AFolderThatCannotBeOpenedIsReportedWithoutAQuestion) {
    TempFolder temp;
    bool asked = false;
    TransferJob::Calls calls;
    calls.ask = [&](const PlanQuestion&) {
        asked = true;
        // Present only because the lambda has to return an answer.
        return PlanAnswer{};
    };
    const std::string folder = temp / "nowhere";
    TransferJob job(folder, listOf({temp.write("a.mp3")}), {}, calls);
    const TransferReport report = job.run();
    EXPECT_FALSE(asked);
    ASSERT_TRUE(report.folderNotOpened);
    EXPECT_EQ(report.folderNotOpened->cause, CopyCause::FolderMissing);
    EXPECT_FALSE(report.succeeded());
    // The folder's failure is the whole report, with no line of counts after it.
    EXPECT_EQ(report.lines(),
              std::vector<std::string>{folder + ": " + failureText(*report.folderNotOpened)});
}

// The caller waits for the user, and is woken by a stop: nothing is copied, and a job
// destroyed meanwhile does not wait for the user.
TEST(TransferJobTest, AStopWhileTheCallerDecidesCopiesNothing) {
    for (const bool destroyed : {false, true}) {
        TempFolder temp;
        const std::string to = temp.makeFolder("to");
        // Set once the question is open, so that the stop comes during the user's decision and not
        // before it.
        std::promise<void> asking;
        TransferJob::Calls calls;
        // A user who never answers; the stop is looked at rather than waited on, which stays
        // out of the stop's callbacks.
        calls.ask = [&](const PlanQuestion& question) {
            asking.set_value();
            while (!question.stop.stop_requested())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // The answer is Copy for a plan without problems, so only the stop can be what
            // declines it.
            return PlanAnswer{PlanAnswer::Kind::Copy, question.request};
        };
        // Declared outside the block because the job may still report while it is being destroyed.
        std::promise<TransferReport> report;
        {
            TransferJob job(to, listOf({temp.write("a.mp3", "a")}), {}, calls);
            job.start([&](const TransferReport& done) { report.set_value(done); });
            asking.get_future().wait();
            // In the other case leaving the block destroys the job, and that has to end the wait
            // in `ask`.
            if (!destroyed)
                job.requestStop();
        }
        const TransferReport ended = report.get_future().get();
        EXPECT_TRUE(ended.declined) << destroyed;
        EXPECT_TRUE(std::filesystem::is_empty(to)) << destroyed;
    }
}

// Starts from a transfer that went well, with 2 files copied, 1 already there and 5 bytes, so that
// each case sets only what differs.
TransferReport reportOf(std::function<void(TransferReport&)> set) {
    TransferReport report;
    report.folder = "/media/stick";
    report.copied = 2;
    report.alreadyThere = 1;
    report.bytesCopied = 5;
    set(report);
    return report;
}

// The lines both front ends show, and whether the transfer did what it was asked.
TEST(TransferJobTest, TheReportSaysHowTheTransferEndedAndWhetherTheCopiesAreOnTheDevice) {
    // The wording when no file is left; with `left` above zero the sentence also gives the number
    // not copied.
    const std::string counts = inSystemCodePage("2 個をコピー、1 個は既にあり、0 個は失敗しました");
    const std::string took = inSystemCodePage("5 バイト を 0:00 でコピーしました。");
    const std::string onDevice = inSystemCodePage("転送先への書き込みは終わっています。");
    const std::string gone = failureText({CopyCause::FolderGone, 0});
    const std::string ioError = failureText({CopyCause::Other, 5});
    struct Case {
        std::string what;
        TransferReport report;
        bool succeeded;
        std::vector<std::string> lines;
    };
    // What stopped the transfer or went wrong with the list comes first, and the counts come last.
    // A stop by the user alone still counts as success.
    const Case cases[] = {
        {"done", reportOf([](TransferReport&) {}), true, {took, onDevice, counts}},
        {"stopped by the user",
         reportOf([](TransferReport& r) { r.left = 3; }),
         true,
         {inSystemCodePage("転送を中止しました。"), took, onDevice,
          inSystemCodePage(
              "2 個をコピー、1 個は既にあり、0 個は失敗し、3 個はコピーしていません")}},
        {"the stick pulled out",
         reportOf([](TransferReport& r) {
             r.left = 1;
             // A lost folder takes away the line that says the writing to the target has ended.
             r.folderLost = CopyFailure{CopyCause::FolderGone, 0};
             r.lostAfter = "b.mp3";
         }),
         false,
         {inSystemCodePage("転送を中止しました: ") + gone +
              inSystemCodePage(" (b.mp3 をコピーした後でなくなりました)"),
          took,
          inSystemCodePage(
              "2 個をコピー、1 個は既にあり、0 個は失敗し、1 個はコピーしていません")}},
        {"not written out",
         reportOf([](TransferReport& r) {
             // This failure takes the place of that line, while the counts stay as they were.
             r.writeOutFailure = CopyFailure{CopyCause::Other, 5};
             r.leftoversRemoved = 2;
         }),
         false,
         {inSystemCodePage("止められたコピーが残した一時ファイルを 2 個消しました"), took,
          inSystemCodePage("転送先へ書き込みきれませんでした: ") + ioError, counts}},
        {"a failure",
         reportOf([](TransferReport& r) {
             // The number of failures in the counts is the size of this vector, here 1.
             r.failures.push_back({"/music/x.mp3", {CopyCause::SourceMissing, 0}});
         }),
         false,
         {took, onDevice, inSystemCodePage("2 個をコピー、1 個は既にあり、1 個は失敗しました")}},
        {"the list not written",
         reportOf([](TransferReport& r) {
             // The list's error fails the transfer although the copies themselves are complete.
             r.list = ListOnTarget{"car.m3u", {}, "cannot"};
         }),
         false,
         {"cannot", took, onDevice, counts}},
        {"declined", reportOf([](TransferReport& r) { r.declined = true; }), false, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.report.succeeded(), c.succeeded) << c.what;
        EXPECT_EQ(c.report.lines(), c.lines) << c.what;
    }

    const TransferReport leftOut = reportOf([](TransferReport& r) {
        r.list = ListOnTarget{"car.m3u", {{"café.mp3", LeftOut::NotShiftJis}}, ""};
    });
    // The list was written without an error, but one entry missing from it is enough to deny
    // success.
    EXPECT_FALSE(leftOut.succeeded());
    const std::vector<FileLine> lines = leftOut.listLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].file, "café.mp3");
    EXPECT_EQ(lines[0].text, inSystemCodePage("car.m3u には書き込みませんでした: ") +
                                 leftOutCause(LeftOut::NotShiftJis));
}

} // namespace
