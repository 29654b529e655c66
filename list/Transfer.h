#pragma once

#include "list/ListFile.h"
#include "list/TransferPlan.h"
#include "list/TransferReport.h"
#include "list/TransferRequest.h"
#include "platform/CopyFile.h"
#include "platform/TargetFolder.h"

#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

// Where a transfer stands: files and bytes done of all those it copies.
struct TransferProgress {
    int files = 0;
    int filesDone = 0;
    std::uint64_t bytes = 0;
    std::uint64_t bytesDone = 0;
};

// Copies one file into the folder as `name`, as TargetFolder::copy does.
using FileCopy =
    std::function<CopyResult(const std::string& source, const TargetFolder& folder,
                             std::string_view name, std::stop_token stop, const CopyPace& pace)>;

// TargetFolder::copy.
CopyResult copyIntoFolder(const std::string& source, const TargetFolder& folder,
                          std::string_view name, std::stop_token stop, const CopyPace& pace);

// What a transfer is doing.
enum class TransferPhase {
    Planning,    // looking up the files and the folder
    Copying,     // copying them, in list order
    WritingOut,  // the folder's file system writes out what it holds
    Verifying,   // the copies are read back and compared
    WritingList, // the list of the copies goes into the folder
};

// What a transfer is doing, in the user's words, for a caption or a progress line.
std::string transferPhaseText(TransferPhase phase);

struct TransferSteps {
    // copyIntoFolder, unless a test stands in for it.
    FileCopy copy = copyIntoFolder;
    // Told of each failure as it happens, a file the plan left out included.
    std::function<void(const TransferFailure& failure)> failed;
    // Told after each file, and after each piece (a few MiB) of a large one.
    std::function<void(const TransferProgress& progress)> progressed;
    // Told as each phase begins.
    std::function<void(TransferPhase phase)> phase;
};

// Carries out `plan` in `folder`, the folder it was made for, one file at a time in list
// order (so that a new folder on FAT lists them in that order, as many car stereos play
// them): copies what it copies, never replacing anything (see TargetFolder::copy), and
// tells what it leaves out; writes out what the folder's file system holds, so that the copies
// are on the device when the report is made (on a stick, or FAT, each copy is pushed there
// as it is written), and, when `request` asks, reads them back (a copy that reads back otherwise
// is removed; a file already there that does is told, and left) and writes the list into the
// folder, through the folder held.
// Temporary copies that killed runs left in the folder go first. A stop requested through
// `stop` interrupts the file being copied, whose partial copy is removed, and copies no more;
// so does a folder that is no longer there (see TargetFolder::isStillThere), which is looked
// at again before and after the list is written.
TransferReport runTransfer(const TransferPlan& plan, const TargetFolder& folder,
                           const TransferRequest& request = {}, const TransferSteps& steps = {},
                           std::stop_token stop = {});

// Writes the list of what the transfer put in the folder (each file copied or already there,
// by the name it has there, names only, in list order, below the lines that describe it, and
// the head of the list first) into the folder as `name`, in
// `encoding`, as a save into the folder held writes (see FileSaver), throwing as it does.
// Gives the names that the form could not hold, which are left out.
std::vector<LeftOutName> writeListOnTarget(const TransferPlan& plan, const TransferReport& report,
                                           const TargetFolder& folder, const std::string& name,
                                           ListEncoding encoding,
                                           const PathSyntax& syntax = systemPathSyntax());
