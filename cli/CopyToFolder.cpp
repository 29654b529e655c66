#include "cli/CopyToFolder.h"

#include "cli/Messages.h"
#include "list/Measures.h"
#include "list/Transfer.h"
#include "platform/Catalog.h"
#include "platform/FailureText.h"

#include <chrono>
#include <ostream>

namespace {

// A terminal's end of line cleared, so that a shorter line leaves nothing of a longer one.
constexpr std::string_view clearToEnd = "\x1b[K";

// Names each problem of the plan. Gives whether there were any.
bool toldProblems(const TransferPlan& plan, std::ostream& err) {
    const std::vector<const PlannedFile*> problems = plan.problems();
    for (const PlannedFile* file : problems)
        err << program << ": " << oneLine(file->entry) << ": " << problemText(*file) << '\n';
    return !problems.empty();
}

class Copying {
public:
    Copying(const CopyToFolderOptions& options, bool showProgress, std::ostream& err)
        : options_(options)
        , lineStart_(showProgress ? "\r\x1b[K" : "")
        , showProgress_(showProgress)
        , err_(err) {}

    bool run(const StringList& entries, const std::function<void()>& planPassed) {
        CopyFailure failure;
        const std::optional<TargetFolder> folder = TargetFolder::open(options_.folder, &failure);
        if (!folder) {
            tell(options_.folder, failureText(failure));
            return false;
        }
        const TransferPlan plan = planTransfer(entries, *folder, options_.choices);
        if (!isPlanFollowed(plan))
            return false;
        planPassed();
        const TransferReport report = runTransfer(
            plan, *folder, {options_.listName, options_.listEncoding, options_.verify}, steps());
        tellReport(report);
        const bool listWritten = !options_.listName || (report.list && tellList(*report.list));
        return report.failures.empty() && !report.folderLost && !report.writeOutFailure &&
               listWritten;
    }

private:
    void tell(std::string_view about, const std::string& message) {
        err_ << lineStart_ << program << ": " << about << ": " << message << '\n';
    }

    // Problems without a choice, and a folder too small, stop the run before it starts.
    bool isPlanFollowed(const TransferPlan& plan) {
        if (toldProblems(plan, err_)) {
            err_ << program << ": "
                 << userText("%1 個のファイルはそのままでは %2 にコピーできません: "
                             "--fat-names=replace か --fat-names=skip で (名前が重なるなら "
                             "--number でも) 扱いを選んでください。何もコピーしませんでした",
                             {std::to_string(plan.problems().size()), options_.folder})
                 << '\n';
            return false;
        }
        if (!plan.fitsInFreeSpace()) {
            tell(options_.folder,
                 userText("空きが足りません: %1 が要りますが、空きは %2 です。"
                          "何もコピーしませんでした",
                          {sizeText(plan.bytesNeeded), sizeText(plan.fileSystem.freeBytes)}));
            return false;
        }
        return true;
    }

    TransferSteps steps() {
        TransferSteps steps;
        steps.failed = [this](const TransferFailure& failure) {
            tell(oneLine(failure.entry), transferFailureText(failure));
        };
        if (showProgress_) {
            steps.progressed = [this](const TransferProgress& progress) { show(progress); };
            steps.stage = [this](TransferStage stage) {
                err_ << "\r  "
                     << (stage == TransferStage::WritingOut
                             ? userText("転送先へ書き込んでいます…")
                             : userText("コピーを読み返して確かめています…"))
                     << clearToEnd << std::flush;
            };
        }
        return steps;
    }

    // The progress line: files and bytes done of all, the rate and the time left, at most
    // ten times a second.
    void show(const TransferProgress& progress) {
        const auto now = std::chrono::steady_clock::now();
        const bool last = progress.filesDone == progress.files;
        if (now - shown_ < std::chrono::milliseconds(100) && !last)
            return;
        shown_ = now;
        const double seconds = std::chrono::duration<double>(now - start_).count();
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

    void tellReport(const TransferReport& report) {
        if (report.leftoversRemoved > 0)
            tell(options_.folder, userText("止められたコピーが残した一時ファイルを %1 個消しました",
                                           {std::to_string(report.leftoversRemoved)}));
        if (report.leftoversNotRemoved > 0)
            tell(options_.folder,
                 userText("止められたコピーが残した一時ファイルを %1 個消せませんでした",
                          {std::to_string(report.leftoversNotRemoved)}));
        if (report.folderLost)
            tell(options_.folder, folderLostText(report));
        if (report.writeOutFailure)
            tell(options_.folder, userText("転送先へ書き込みきれませんでした: %1",
                                           {failureText(*report.writeOutFailure)}));
        else if (report.writeOutNotPassedOn)
            tell(options_.folder,
                 userText("ファイルシステム %1 はデバイスへの書き込みを確かめられません。"
                          "取り外す前にアンマウントしてください",
                          {*report.writeOutNotPassedOn}));
        const std::string copied = std::to_string(report.copied);
        const std::string there = std::to_string(report.alreadyThere);
        const std::string failed = std::to_string(report.failures.size());
        // Every file of the list is in one count: those a lost folder or a stop left too.
        err_ << lineStart_ << program << ": "
             << (report.left > 0 ? userText("%1 個をコピー、%2 個は既にあり、%3 個は失敗し、%4 個は"
                                            "コピーしていません",
                                            {copied, there, failed, std::to_string(report.left)})
                                 : userText("%1 個をコピー、%2 個は既にあり、%3 個は失敗しました",
                                            {copied, there, failed}))
             << '\n';
    }

    // Names what the list could not hold. Gives whether it was written whole.
    bool tellList(const ListOnTarget& list) {
        if (!list.error.empty())
            err_ << program << ": " << list.error << '\n';
        for (const LeftOutName& line : list.leftOut)
            tell(oneLine(line.name), userText("%1 には書き込みませんでした: %2",
                                              {*options_.listName, leftOutCause(line.reason)}));
        return list.error.empty() && list.leftOut.empty();
    }

    const CopyToFolderOptions& options_;
    std::string_view lineStart_;
    bool showProgress_;
    std::ostream& err_;
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point shown_{};
};

} // namespace

bool copyToFolder(const StringList& entries, const CopyToFolderOptions& options,
                  const std::function<void()>& planPassed, bool showProgress, std::ostream& err) {
    return Copying(options, showProgress, err).run(entries, planPassed);
}
