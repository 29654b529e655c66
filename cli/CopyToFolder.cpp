/*
 * Runs one transfer for the command line: copyToFolder makes a Copying, gives its callbacks to a
 * TransferJob and prints the report once run has returned. The job's question is settled in
 * `answer` without asking anybody: open problems or too little room get an empty answer, and
 * otherwise planPassed_ runs before the copy is allowed. Failures, phases and progress share the
 * one error stream, so messages first wipe the progress line that may stand there.
 */
#include "cli/CopyToFolder.h"

#include "cli/Messages.h"
#include "list/Measures.h"
#include "list/TransferJob.h"
#include "platform/Catalog.h"

#include <chrono>
#include <ostream>

namespace {

// A terminal's end of line cleared, so that a shorter line leaves nothing of a longer one.
constexpr std::string_view clearToEnd = "\x1b[K";

// Tells the user of a transfer on standard error, and answers its question from the options.
class Copying {
public:
    Copying(const std::string& folder, const std::function<void()>& planPassed, bool showProgress,
            std::ostream& err)
        : folder_(folder)
        , planPassed_(planPassed)
        , lineStart_(showProgress ? "\r\x1b[K" : "")
        , showProgress_(showProgress)
        , err_(err) {}

    // The callbacks capture `this`, so the object must stay where it is for as long as the job may
    // call them.
    TransferJob::Calls calls() {
        TransferJob::Calls calls;
        calls.ask = [this](const PlanQuestion& question) { return answer(question); };
        calls.failed = [this](const TransferFailure& failure) {
            tell(oneLine(failure.entry), transferFailureText(failure));
        };
        // Without a progress line both callbacks stay unset, and the stream gets only whole lines
        // of messages.
        if (showProgress_) {
            calls.progressed = [this](const TransferProgress& progress) { show(progress); };
            calls.phase = [this](TransferPhase phase) { show(phase); };
        }
        return calls;
    }

    void tellReport(const TransferReport& report) {
        for (const FileLine& line : report.listLines())
            tell(oneLine(line.file), line.text);
        for (const std::string& line : report.lines())
            err_ << lineStart_ << program << ": " << line << '\n';
    }

private:
    void tell(std::string_view about, const std::string& message) {
        err_ << lineStart_ << program << ": " << about << ": " << message << '\n';
    }

    // The options chose already: problems without a choice, and a folder too small, stop the
    // run before it starts.
    PlanAnswer answer(const PlanQuestion& question) {
        const TransferPlan& plan = *question.plan;
        const std::vector<const PlannedFile*> problems = plan.problems();
        // Every problem is named before the run is refused, so that one run shows the user all the
        // files to decide about.
        for (const PlannedFile* file : problems)
            tell(oneLine(file->entry), problemText(*file));
        if (!problems.empty()) {
            err_ << program << ": "
                 << userText("%1 個のファイルはそのままでは %2 にコピーできません: "
                             "--fat-names=replace か --fat-names=skip で (名前が重なるなら "
                             "--number でも) 扱いを選んでください。何もコピーしませんでした",
                             {std::to_string(problems.size()), folder_})
                 << '\n';
            return {};
        }
        if (!plan.fitsInFreeSpace()) {
            tell(folder_, userText("%1。何もコピーしませんでした", {noRoomText(plan)}));
            return {};
        }
        // Comes after both refusals and before Copy is returned: if it throws, the job never gets
        // leave to copy.
        planPassed_();
        return {PlanAnswer::Kind::Copy, question.request};
    }

    void show(TransferPhase phase) {
        if (phase != TransferPhase::WritingOut && phase != TransferPhase::Verifying)
            return;
        err_ << "\r  " << transferPhaseText(phase) << clearToEnd << std::flush;
    }

    // The progress line: files and bytes done of all, the rate and the time left, at most
    // ten times a second.
    void show(const TransferProgress& progress) {
        const auto now = std::chrono::steady_clock::now();
        // The report that counts all files as done skips the time limit, so the final figures are
        // not lost when they come within 100 ms of the line before.
        const bool last = progress.filesDone == progress.files;
        if (now - shown_ < std::chrono::milliseconds(100) && !last)
            return;
        shown_ = now;
        const double seconds = std::chrono::duration<double>(now - start_).count();
        // An average since start_, not the speed of the moment: 50 MB of 200 MB after 10 s gives 5
        // MB/s, and (200 - 50) / 5 leaves 30 s. With no time passed or no bytes done the rate is
        // 0, and "--:--" avoids dividing by it.
        const double rate = seconds > 0 ? static_cast<double>(progress.bytesDone) / seconds : 0;
        const std::string left =
            rate > 0 ? timeText(static_cast<double>(progress.bytes - progress.bytesDone) / rate)
                     : "--:--";
        err_ << "\r  "
             << userText("%1/%2 個  %3 / %4  %5/秒  残り %6",
                         {std::to_string(progress.filesDone), std::to_string(progress.files),
                          sizeText(progress.bytesDone), sizeText(progress.bytes),
                          sizeText(static_cast<std::uint64_t>(rate)), left})
             << clearToEnd << std::flush;
    }

    // This and planPassed_ refer to the caller's objects, which must outlive the Copying.
    const std::string& folder_;
    const std::function<void()>& planPassed_;
    // Goes back to the line's start and clears it before a message; empty when there is no
    // progress line, so that a log file gets no escape codes.
    std::string_view lineStart_;
    bool showProgress_;
    std::ostream& err_;
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point shown_{};
};

} // namespace

bool copyToFolder(const StringList& entries, const std::string& folder,
                  const TransferRequest& request, const std::function<void()>& planPassed,
                  bool showProgress, std::ostream& err) {
    // Declared before the job, and so destroyed after it, because the job's callbacks point here.
    Copying copying(folder, planPassed, showProgress, err);
    TransferJob job(folder, entries, request, copying.calls());
    const TransferReport report = job.run();
    copying.tellReport(report);
    return report.succeeded();
}
