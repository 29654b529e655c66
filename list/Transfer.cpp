#include "list/Transfer.h"

#include "list/ListLine.h"

CopyResult copyIntoFolder(const std::string& source, const TargetFolder& folder,
                          std::string_view name, std::stop_token stop) {
    return folder.copy(source, name, std::move(stop));
}

namespace {

// The entries that name files: comments and blank lines name none.
std::vector<const std::string*> filesOf(const std::vector<std::string>& entries,
                                        const PathSyntax& syntax) {
    std::vector<const std::string*> files;
    for (const std::string& entry : entries) {
        const ListLine kind = listLineKind(entry, syntax);
        if (kind != ListLine::Comment && kind != ListLine::Blank)
            files.push_back(&entry);
    }
    return files;
}

} // namespace

TransferReport transferFiles(const std::vector<std::string>& entries, const std::string& folder,
                             const TransferSteps& steps, std::stop_token stop,
                             const PathSyntax& syntax) {
    const std::vector<const std::string*> files = filesOf(entries, syntax);
    const int count = static_cast<int>(files.size());
    TransferReport report;
    CopyFailure openFailure;
    const std::optional<TargetFolder> target = TargetFolder::open(folder, &openFailure);
    if (!target) {
        report.folderLost = openFailure;
        report.left = count;
        return report;
    }
    for (int i = 0; i < count; ++i) {
        const std::string& entry = *files[static_cast<std::size_t>(i)];
        const std::string_view name = syntax.namePart(entry);
        // A path that ends in a delimiter, "." or ".." names a folder, and would name the
        // target folder or the one above, which are always there.
        const bool folderName = name.empty() || name == "." || name == "..";
        const CopyResult result = folderName
                                      ? CopyResult{CopyOutcome::Failed, {CopyCause::NotAFile, 0}}
                                      : steps.copy(entry, *target, name, stop);
        // Whatever became of the copy, a folder that has gone since may not hold it.
        if (!target->isStillThere()) {
            report.folderLost = CopyFailure{CopyCause::FolderGone, 0};
            report.left = count - i;
            return report;
        }
        switch (result.outcome) {
        case CopyOutcome::Copied:
            ++report.copied;
            break;
        case CopyOutcome::AlreadyThere:
            ++report.alreadyThere;
            break;
        case CopyOutcome::Failed:
            report.failures.push_back({entry, result.failure});
            if (steps.failed)
                steps.failed(report.failures.back());
            break;
        case CopyOutcome::Stopped:
            report.left = count - i;
            return report;
        }
        if (steps.afterEach)
            steps.afterEach(i + 1, count);
        if (stop.stop_requested()) {
            report.left = count - i - 1;
            return report;
        }
    }
    return report;
}
