#include "list/Transfer.h"

#include "list/ListLine.h"

TransferReport transferFiles(const std::vector<std::string>& entries, const std::string& folder,
                             const TransferSteps& steps, std::stop_token stop,
                             const PathSyntax& syntax) {
    std::vector<const std::string*> files;
    for (const std::string& entry : entries) {
        const ListLine kind = listLineKind(entry, syntax);
        if (kind != ListLine::Comment && kind != ListLine::Blank)
            files.push_back(&entry);
    }
    TransferReport report;
    const std::string prefix = syntax.withTrailingDelimiter(folder);
    const int count = static_cast<int>(files.size());
    std::string target;
    for (int i = 0; i < count; ++i) {
        const std::string& entry = *files[static_cast<std::size_t>(i)];
        const std::string_view name = syntax.namePart(entry);
        target = prefix;
        target += name;
        // A path that ends in a delimiter, "." or ".." names a folder, and would name the
        // target folder or the one above, which are always there.
        const bool folderName = name.empty() || name == "." || name == "..";
        const CopyResult result = folderName
                                      ? CopyResult{CopyOutcome::Failed, {CopyCause::NotAFile, 0}}
                                      : steps.copy(entry, target, stop);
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
