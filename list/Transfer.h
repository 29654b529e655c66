#pragma once

#include "list/ListFile.h"
#include "list/TransferPlan.h"
#include "platform/CopyFile.h"
#include "platform/TargetFolder.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

struct TransferFailure {
    std::string entry;
    CopyFailure failure;
    // The failure may mean that the device is full: its file system tells no free space, so
    // the plan could not weigh the files against it.
    bool deviceMayBeFull = false;
};

// Why the file failed, in the user's words.
std::string transferFailureText(const TransferFailure& failure);

// A name that a list file could not hold.
struct LeftOutName {
    std::string name;
    LeftOut reason;
};

// What became of the list written into the folder after the copies.
struct ListOnTarget {
    std::vector<LeftOutName> leftOut; // names that its form could not hold
    std::string error;                // why it could not be written; empty when it was
};

// What a transfer does besides the copies.
struct TransferOptions {
    // The list of what is then in the folder, written there under this name (see
    // writeListOnTarget), when given.
    std::optional<std::string> listName;
    ListEncoding listEncoding = ListEncoding::CodePage;
    // Every copy read back from the device, once written out, and compared with its file;
    // the files already there too.
    bool verify = false;
};

// What a transfer did: each file copied, already there (the same file under its name) or
// failed, until the end or a stop.
struct TransferReport {
    int copied = 0;
    int alreadyThere = 0;
    std::uint64_t bytesCopied = 0;
    // The files that could not be copied, those the plan left out among them, in list order;
    // then those whose copies, or the files already there, read back otherwise.
    std::vector<TransferFailure> failures;
    // The files that a stop or a lost folder left untried, the one that a stop interrupted
    // included; 0 when the transfer ran to the end. With the counts above, every file of the
    // plan.
    int left = 0;
    // Why the transfer stopped short without being asked to: the folder copied to is no
    // longer there (its stick was pulled out), found after a copy or before the list is
    // written or after. A copy that got its name went into the folder held, and is counted.
    std::optional<CopyFailure> folderLost;
    // The name there of the copy after which the folder was found gone, if any.
    std::string lostAfter;
    // Hidden temporary copies that runs killed outright had left in the folder: removed, and
    // found but not removable.
    int leftoversRemoved = 0;
    int leftoversNotRemoved = 0;
    // What became of each file of the plan, in its order: Copied, AlreadyThere, Failed (left
    // out by the plan too), or Stopped for those a stop or a lost folder left.
    std::vector<CopyOutcome> outcomes;
    // The list written into the folder, when one was asked for and the folder is still there.
    std::optional<ListOnTarget> list;
    // Why the folder's file system could not write out what it held: the copies may not be
    // on the device.
    std::optional<CopyFailure> writeOutFailure;
    // The folder's file system, as the system names it, when it took the write-out without
    // passing it on to its device (fusefat): the copies may still be on their way there.
    std::optional<std::string> writeOutNotPassedOn;
    std::chrono::milliseconds duration{0};
};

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

// Why the folder copied to is no longer there (see TransferReport::folderLost), in the user's
// words.
std::string folderLostText(const TransferReport& report);

// What a transfer does once the files are copied.
enum class TransferStage {
    WritingOut, // the folder's file system writes out what it holds
    Verifying,  // the copies are read back and compared
};

struct TransferSteps {
    // copyIntoFolder, unless a test stands in for it.
    FileCopy copy = copyIntoFolder;
    // Told of each failure as it happens, a file the plan left out included.
    std::function<void(const TransferFailure& failure)> failed;
    // Told after each file, and after each piece (a few MiB) of a large one.
    std::function<void(const TransferProgress& progress)> progressed;
    // Told as each stage after the copies begins.
    std::function<void(TransferStage stage)> stage;
};

// Carries out `plan` in `folder`, the folder it was made for, one file at a time in list
// order (so that a new folder on FAT lists them in that order, as many car stereos play
// them): copies what it copies, never replacing anything (see TargetFolder::copy), and
// tells what it leaves out; writes out what the folder's file system holds, so that the copies
// are on the device when the report is made (on a stick, or FAT, each copy is pushed there
// as it is written), and, when `options` ask, reads them back (a copy that reads back otherwise
// is removed; a file already there that does is told, and left) and writes the list into the
// folder, through the folder held.
// Temporary copies that killed runs left in the folder go first. A stop requested through
// `stop` interrupts the file being copied, whose partial copy is removed, and copies no more;
// so does a folder that is no longer there (see TargetFolder::isStillThere), which is looked
// at again before and after the list is written.
TransferReport runTransfer(const TransferPlan& plan, const TargetFolder& folder,
                           const TransferOptions& options = {}, const TransferSteps& steps = {},
                           std::stop_token stop = {});

// Writes the list of what the transfer put in the folder (each file copied or already there,
// by the name it has there, names only, in list order) into the folder as `name`, in
// `encoding`, as a save into the folder held writes (see FileSaver), throwing as it does.
// Gives the names that the form could not hold, which are left out.
std::vector<LeftOutName> writeListOnTarget(const TransferPlan& plan, const TransferReport& report,
                                           const TargetFolder& folder, const std::string& name,
                                           ListEncoding encoding,
                                           const PathSyntax& syntax = systemPathSyntax());
