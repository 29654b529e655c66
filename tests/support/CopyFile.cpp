/*
 * Splits the target path into folder and name, opens the folder, and lets it do the copy.
 */
#include "support/CopyFile.h"

#include "platform/PathSyntax.h"
#include "platform/TargetFolder.h"

CopyResult copyFile(const std::string& source, const std::string& target, std::stop_token stop) {
    const PathSyntax syntax = systemPathSyntax();
    const std::string_view folder = syntax.directory(target);
    CopyFailure failure;
    // A target that is a bare name has an empty folder part, so the current folder is opened.
    const std::optional<TargetFolder> into =
        TargetFolder::open(folder.empty() ? "." : std::string(folder), &failure);
    if (!into)
        return {CopyOutcome::Failed, failure};
    return into->copy(source, syntax.namePart(target), std::move(stop));
}
