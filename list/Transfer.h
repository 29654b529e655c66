#pragma once

#include "platform/CopyFile.h"
#include "platform/PathSyntax.h"
#include "platform/TargetFolder.h"

#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

struct TransferFailure {
    std::string entry;
    CopyFailure failure;
};

// What a transfer did: each file copied, already there (its name taken in the folder) or
// failed, until the end or a stop.
struct TransferReport {
    int copied = 0;
    int alreadyThere = 0;
    std::vector<TransferFailure> failures; // in list order
    // The files that a stop left uncopied, the one that it interrupted included; 0 when the
    // transfer ran to the end.
    int left = 0;
    // Why the transfer stopped short without being asked to: the folder copied to could
    // not be opened, or it is no longer there (its stick was pulled out). The file being
    // copied then is among those left, since it may not have reached the folder.
    std::optional<CopyFailure> folderLost;
};

// Copies one file into the folder as `name`, as TargetFolder::copy does.
using FileCopy = std::function<CopyResult(const std::string& source, const TargetFolder& folder,
                                          std::string_view name, std::stop_token stop)>;

// TargetFolder::copy.
CopyResult copyIntoFolder(const std::string& source, const TargetFolder& folder,
                          std::string_view name, std::stop_token stop);

struct TransferSteps {
    // copyIntoFolder, unless a test stands in for it.
    FileCopy copy = copyIntoFolder;
    // Told of each failure as it happens.
    std::function<void(const TransferFailure& failure)> failed;
    // Told after each file: how many of them are done, of how many.
    std::function<void(int done, int count)> afterEach;
};

// Copies the file of every entry, in order, into `folder` under the entry's name, never
// overwriting anything there (see copyFile). An entry without a path is a file in the
// current folder. Comment lines ("#EXTINF:...") and blank lines name no file and are
// passed over: they are neither copied, nor there already, nor failures, nor counted in
// the progress. A stop requested through `stop` interrupts the file being copied, whose
// partial copy is removed, and copies no more. The folder is held open from the start, and a
// folder that is no longer there (see TargetFolder::isStillThere) stops the transfer.
TransferReport transferFiles(const std::vector<std::string>& entries, const std::string& folder,
                             const TransferSteps& steps = {}, std::stop_token stop = {},
                             const PathSyntax& syntax = systemPathSyntax());
