#include "list/Transfer.h"

#include "list/ListEditor.h"
#include "platform/Catalog.h"
#include "platform/FileErrors.h"

#include <chrono>

CopyResult copyIntoFolder(const std::string& source, const TargetFolder& folder,
                          std::string_view name, std::stop_token stop, const CopyPace& pace) {
    return folder.copy(source, name, std::move(stop), pace);
}

namespace {

// Whether the file that a copy found under its name, taken meanwhile, is the source.
CopyResult judgedAlreadyThere(const TargetFolder& folder, const PlannedFile& file) {
    const auto there = folder.factsOf(file.name);
    if (there && isSameFile(*there, file.facts))
        return {CopyOutcome::AlreadyThere, {}};
    return {CopyOutcome::Failed, {CopyCause::DifferentFileThere, 0}};
}

class Run {
public:
    Run(const TransferPlan& plan, const TargetFolder& folder, const TransferOptions& options,
        const TransferSteps& steps, std::stop_token stop)
        : plan_(plan)
        , folder_(folder)
        , options_(options)
        , steps_(steps)
        , stop_(std::move(stop)) {
        report_.outcomes.assign(plan.files.size(), CopyOutcome::Stopped);
        for (const PlannedFile& file : plan.files) {
            if (file.step == PlannedFile::Step::Copy) {
                ++progress_.files;
                progress_.bytes += file.facts.size;
            }
        }
    }

    TransferReport run() {
        const auto start = std::chrono::steady_clock::now();
        copyFiles();
        // What reached the folder is written out before anything is told done, a stop's
        // copies too: a stick may be pulled once the report is read.
        if (!report_.folderLost && writeOut() && options_.verify && report_.left == 0)
            verifyCopies();
        if (options_.listName && !report_.folderLost) {
            report_.list = writeList(*options_.listName);
            writeOut();
        }
        report_.duration = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
        return report_;
    }

private:
    void copyFiles() {
        report_.leftoversRemoved = folder_.removeLeftovers();
        for (std::size_t i = 0; i < plan_.files.size(); ++i) {
            const PlannedFile& file = plan_.files[i];
            const CopyResult result = resultOf(file);
            if (result.outcome == CopyOutcome::Stopped) {
                report_.left = progress_.files - progress_.filesDone;
                return;
            }
            // Whatever became of the copy, a folder that has gone since may not hold it.
            if (file.step == PlannedFile::Step::Copy && !folder_.isStillThere()) {
                report_.folderLost = CopyFailure{CopyCause::FolderGone, 0};
                report_.left = progress_.files - progress_.filesDone;
                return;
            }
            record(i, file, result);
            if (file.step == PlannedFile::Step::Copy && stop_.stop_requested()) {
                report_.left = progress_.files - progress_.filesDone;
                return;
            }
        }
    }

    // Gives whether the folder's file system wrote out what it held.
    bool writeOut() {
        if (steps_.stage)
            steps_.stage(TransferStage::WritingOut);
        if (const auto failure = folder_.flush())
            report_.writeOutFailure = failure;
        return !report_.writeOutFailure;
    }

    // A copy that reads back other than its file is a failure of that file.
    void verifyCopies() {
        if (steps_.stage)
            steps_.stage(TransferStage::Verifying);
        for (std::size_t i = 0; i < plan_.files.size(); ++i) {
            const PlannedFile& file = plan_.files[i];
            if (report_.outcomes[i] != CopyOutcome::Copied)
                continue;
            const auto failure = folder_.verify(file.name, std::string(file.entry));
            if (!failure)
                continue;
            report_.outcomes[i] = CopyOutcome::Failed;
            --report_.copied;
            report_.bytesCopied -= file.facts.size;
            report_.failures.push_back({std::string(file.entry), *failure});
            if (steps_.failed)
                steps_.failed(report_.failures.back());
        }
    }

    ListOnTarget writeList(const std::string& name) {
        ListOnTarget list;
        // The list would replace a file of the list.
        if (plan_.namesAFile(name, systemPathSyntax().codePage())) {
            list.error =
                userText("リストは書いていません: %1 はリストのファイルの名前です", {name});
            return list;
        }
        try {
            list.leftOut = writeListOnTarget(plan_, report_, folder_, name, options_.listEncoding);
        } catch (const EStreamError& error) {
            list.error = error.what();
        }
        return list;
    }

    CopyResult resultOf(const PlannedFile& file) {
        switch (file.step) {
        case PlannedFile::Step::AlreadyThere:
            return {CopyOutcome::AlreadyThere, {}};
        case PlannedFile::Step::Skip:
            return {CopyOutcome::Failed, file.failure};
        case PlannedFile::Step::Copy:
            break;
        }
        CopyPace pace;
        pace.pushToDevice = plan_.fileSystem.removable;
        const std::uint64_t before = progress_.bytesDone;
        pace.progressed = [&](std::uint64_t copied) {
            progress_.bytesDone = before + copied;
            if (steps_.progressed)
                steps_.progressed(progress_);
        };
        const CopyResult result =
            steps_.copy(std::string(file.entry), folder_, file.name, stop_, pace);
        progress_.bytesDone = before;
        return result.outcome == CopyOutcome::AlreadyThere ? judgedAlreadyThere(folder_, file)
                                                           : result;
    }

    void record(std::size_t index, const PlannedFile& file, const CopyResult& result) {
        report_.outcomes[index] = result.outcome;
        switch (result.outcome) {
        case CopyOutcome::Copied:
            ++report_.copied;
            report_.bytesCopied += file.facts.size;
            break;
        case CopyOutcome::AlreadyThere:
            ++report_.alreadyThere;
            break;
        case CopyOutcome::Failed:
            report_.failures.push_back({std::string(file.entry), result.failure});
            if (steps_.failed)
                steps_.failed(report_.failures.back());
            break;
        case CopyOutcome::Stopped:
            break;
        }
        if (file.step != PlannedFile::Step::Copy)
            return;
        ++progress_.filesDone;
        progress_.bytesDone += file.facts.size;
        if (steps_.progressed)
            steps_.progressed(progress_);
    }

    const TransferPlan& plan_;
    const TargetFolder& folder_;
    const TransferOptions& options_;
    const TransferSteps& steps_;
    std::stop_token stop_;
    TransferReport report_;
    TransferProgress progress_;
};

} // namespace

TransferReport runTransfer(const TransferPlan& plan, const TargetFolder& folder,
                           const TransferOptions& options, const TransferSteps& steps,
                           std::stop_token stop) {
    return Run(plan, folder, options, steps, std::move(stop)).run();
}

std::vector<LeftOutName> writeListOnTarget(const TransferPlan& plan, const TransferReport& report,
                                           const TargetFolder& folder, const std::string& name,
                                           ListEncoding encoding, const PathSyntax& syntax) {
    StringList lines(syntax.codePage());
    std::vector<const PlannedFile*> there;
    for (std::size_t i = 0; i < plan.files.size(); ++i) {
        const CopyOutcome outcome = report.outcomes[i];
        if (outcome == CopyOutcome::Copied || outcome == CopyOutcome::AlreadyThere) {
            lines.append(nameLine(plan.files[i].name, syntax));
            there.push_back(&plan.files[i]);
        }
    }
    std::vector<LeftOutName> leftOut;
    for (const LeftOutLine& line :
         WriteListFile(syntax.withTrailingDelimiter(folder.path()) + name, lines,
                       encodingFor(name, encoding, syntax), syntax.codePage()))
        leftOut.push_back({there[line.index]->name, line.reason});
    return leftOut;
}
