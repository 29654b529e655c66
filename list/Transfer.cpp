#include "list/Transfer.h"

#include "platform/FileSystem.h"

TransferCounts transferFiles(const StringList& entries, const std::string& folder,
                             const std::function<void(int index, int count)>& beforeCopy,
                             const PathSyntax& syntax) {
    TransferCounts counts;
    const std::string prefix = syntax.withTrailingDelimiter(folder);
    const int count = entries.count();
    std::string target;
    for (int i = 0; i < count; ++i) {
        if (beforeCopy)
            beforeCopy(i, count);
        const std::string& entry = entries[i];
        target = prefix;
        target += syntax.namePart(entry);
        if (copyFile(entry, target) == CopyResult::Copied)
            ++counts.copied;
        else
            ++counts.skipped;
    }
    return counts;
}
