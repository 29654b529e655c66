#include "list/Transfer.h"

#include "list/ListEditor.h"
#include "platform/Catalog.h"
#include "platform/FileErrors.h"
#include "platform/FileSaver.h"

#include <algorithm>
#include <chrono>

CopyResult copyIntoFolder(const std::string& source, const TargetFolder& folder,
                          std::string_view name, std::stop_token stop, const CopyPace& pace) {
    return folder.copy(source, name, std::move(stop), pace);
}

std::string transferPhaseText(TransferPhase phase) {
    switch (phase) {
    case TransferPhase::Planning:
        return userText("転送先を調べています…");
    case TransferPhase::Copying:
        return userText("ファイルをコピーしています");
    case TransferPhase::WritingOut:
        return userText("転送先へ書き込んでいます…");
    case TransferPhase::Verifying:
        return userText("コピーを読み返して確かめています…");
    case TransferPhase::WritingList:
        break;
    }
    return userText("リストを転送先に書いています…");
}

namespace {

// Whether the file that a copy found under its name, taken meanwhile, is the source, or one
// that another run is still copying there.
CopyResult judgedAlreadyThere(const TargetFolder& folder, const PlannedFile& file) {
    if (folder.unfinishedCopyOf(file.name) == UnfinishedCopy::UnderWay)
        return {CopyOutcome::Failed, {CopyCause::BeingCopied, 0}};
    const auto there = folder.factsOf(file.name);
    if (there && isSameFile(*there, file.facts))
        return {CopyOutcome::AlreadyThere, {}};
    return {CopyOutcome::Failed, {CopyCause::DifferentFileThere, 0}};
}

class Run {
public:
    Run(const TransferPlan& plan, const TargetFolder& folder, const TransferRequest& request,
        const TransferSteps& steps, std::stop_token stop)
        : plan_(plan)
        , folder_(folder)
        , request_(request)
        , steps_(steps)
        , stop_(std::move(stop)) {
        report_.outcomes.assign(plan.files.size(), CopyOutcome::Stopped);
        for (const PlannedFile& file : plan.files) {
            if (file.fate == PlannedFile::Fate::Copy) {
                ++progress_.files;
                progress_.bytes += file.facts.size;
            }
        }
    }

    TransferReport run() {
        const auto start = std::chrono::steady_clock::now();
        tell(TransferPhase::Copying);
        copyFiles();
        report_.left = static_cast<int>(
            std::count(report_.outcomes.begin(), report_.outcomes.end(), CopyOutcome::Stopped));
        // What reached the folder is written out before anything is told done, a stop's
        // copies too: a stick may be pulled once the report is read. A folder that went
        // meanwhile is not read back, nor given the list: its path leads elsewhere now.
        if (!report_.folderLost && writeOut() && isStillThere() && request_.verify &&
            report_.left == 0) {
            verifyCopies();
        }
        if (request_.listName && isStillThere()) {
            tell(TransferPhase::WritingList);
            report_.list = writeList(*request_.listName);
            writeOut();
        }
        isStillThere();
        report_.duration = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
        return report_;
    }

private:
    // Copies in list order until the end, a stop, or a folder that has gone: the files not
    // tried then stay Stopped.
    void copyFiles() {
        report_.leftoversRemoved = plan_.leftovers.removed;
        report_.leftoversNotRemoved = plan_.leftovers.notRemoved;
        for (std::size_t i = 0; i < plan_.files.size(); ++i) {
            const PlannedFile& file = plan_.files[i];
            const CopyResult result = resultOf(file);
            if (result.outcome == CopyOutcome::Stopped)
                return;
            // A copy that got its name went into the folder held, which is the device's as
            // long as the device is there: it is counted, whatever happened after.
            record(i, file, result);
            if (file.fate != PlannedFile::Fate::Copy)
                continue;
            if (!isStillThere()) {
                if (result.outcome == CopyOutcome::Copied)
                    report_.lostAfter = file.name;
                return;
            }
            if (stop_.stop_requested())
                return;
        }
    }

    // Whether the folder is still the one chosen; notes that it went when it is not.
    bool isStillThere() {
        if (!report_.folderLost && !folder_.isStillThere())
            report_.folderLost = CopyFailure{CopyCause::FolderGone, 0};
        return !report_.folderLost;
    }

    void tell(TransferPhase phase) {
        if (steps_.phase)
            steps_.phase(phase);
    }

    // Gives whether the folder's file system wrote out what it held.
    bool writeOut() {
        tell(TransferPhase::WritingOut);
        if (const auto failure = folder_.flush())
            report_.writeOutFailure = failure;
        else if (!plan_.fileSystem.flushReachesDevice)
            report_.writeOutNotPassedOn = plan_.fileSystem.type;
        return !report_.writeOutFailure;
    }

    // A copy, or a file already there, that reads back other than its file is a failure of
    // that file.
    void verifyCopies() {
        tell(TransferPhase::Verifying);
        ReadBack& readBack = report_.readBack.emplace();
        for (std::size_t i = 0; i < plan_.files.size(); ++i) {
            const PlannedFile& file = plan_.files[i];
            const CopyOutcome outcome = report_.outcomes[i];
            if (outcome != CopyOutcome::Copied && outcome != CopyOutcome::AlreadyThere)
                continue;
            auto failure = folder_.verify(file.name, std::string(file.entry));
            if (!failure) {
                ++readBack.same;
                continue;
            }
            ++readBack.notSame;
            report_.outcomes[i] = CopyOutcome::Failed;
            const bool differs = failure->cause == CopyCause::CopyDiffers;
            if (outcome == CopyOutcome::Copied) {
                --report_.copied;
                report_.bytesCopied -= file.facts.size;
                // Known to be wrong, and ours: left there, its size and time would make a
                // later run take it for the file.
                if (differs)
                    folder_.removeCopy(file.name);
            } else {
                --report_.alreadyThere;
                // Another's file, which stays as it is: of the same size and time, but not
                // the same file.
                if (differs)
                    failure = CopyFailure{CopyCause::DifferentFileThere, 0};
            }
            fail({std::string(file.entry), *failure});
        }
    }

    void fail(TransferFailure failure) {
        report_.failures.push_back(std::move(failure));
        if (steps_.failed)
            steps_.failed(report_.failures.back());
    }

    ListOnTarget writeList(const std::string& name) {
        ListOnTarget list;
        list.name = name;
        // The list would replace a file of the list.
        if (plan_.namesAFile(name, systemPathSyntax().codePage())) {
            list.error =
                userText("リストは書いていません: %1 はリストのファイルの名前です", {name});
            return list;
        }
        try {
            list.leftOut = writeListOnTarget(plan_, report_, folder_, name, request_.listEncoding);
        } catch (const EStreamError& error) {
            list.error = error.what();
        }
        return list;
    }

    CopyResult resultOf(const PlannedFile& file) {
        switch (file.fate) {
        case PlannedFile::Fate::AlreadyThere:
            return {CopyOutcome::AlreadyThere, {}};
        case PlannedFile::Fate::AwaitsChoice:
        case PlannedFile::Fate::LeftOut:
            return {CopyOutcome::Failed, file.reason};
        case PlannedFile::Fate::Copy:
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
            fail({std::string(file.entry), result.failure,
                  file.fate == PlannedFile::Fate::Copy &&
                      plan_.fileSystem.freeBytes == UINT64_MAX &&
                      mayMeanDeviceFull(result.failure)});
            break;
        case CopyOutcome::Stopped:
            break;
        }
        const bool inFolder =
            result.outcome == CopyOutcome::Copied || result.outcome == CopyOutcome::AlreadyThere;
        if (inFolder && systemPathSyntax().namePart(file.entry) != file.name)
            report_.renamed.push_back({std::string(file.entry), file.name});
        if (file.fate != PlannedFile::Fate::Copy)
            return;
        ++progress_.filesDone;
        progress_.bytesDone += file.facts.size;
        if (steps_.progressed)
            steps_.progressed(progress_);
    }

    const TransferPlan& plan_;
    const TargetFolder& folder_;
    const TransferRequest& request_;
    const TransferSteps& steps_;
    std::stop_token stop_;
    TransferReport report_;
    TransferProgress progress_;
};

} // namespace

TransferReport runTransfer(const TransferPlan& plan, const TargetFolder& folder,
                           const TransferRequest& request, const TransferSteps& steps,
                           std::stop_token stop) {
    return Run(plan, folder, request, steps, std::move(stop)).run();
}

std::vector<LeftOutName> writeListOnTarget(const TransferPlan& plan, const TransferReport& report,
                                           const TargetFolder& folder, const std::string& name,
                                           ListEncoding encoding, const PathSyntax& syntax) {
    StringList lines(syntax.codePage());
    for (const std::string_view line : plan.entries.head())
        lines.addHead(line);
    std::vector<const PlannedFile*> there;
    for (std::size_t i = 0; i < plan.files.size(); ++i) {
        const CopyOutcome outcome = report.outcomes[i];
        if (outcome == CopyOutcome::Copied || outcome == CopyOutcome::AlreadyThere) {
            lines.append(nameLine(plan.files[i].name, syntax));
            if (!plan.files[i].lead.empty())
                lines.setLead(lines.count() - 1, plan.files[i].lead);
            there.push_back(&plan.files[i]);
        }
    }
    // Into the folder held, never through a path that may lead elsewhere by now.
    FileSaver file(folder, name);
    const std::vector<LeftOutLine> leftOutLines =
        writeListPieces(lines, encodingFor(name, encoding, syntax), syntax.codePage(),
                        [&file](std::string_view piece) { file.write(piece); });
    file.commit();
    std::vector<LeftOutName> leftOut;
    for (const LeftOutLine& line : leftOutLines)
        leftOut.push_back({line.line.empty() ? there[*line.index]->name : line.line, line.reason});
    return leftOut;
}
