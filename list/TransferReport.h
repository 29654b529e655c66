#pragma once

#include "list/ListFile.h"
#include "platform/CopyFile.h"

#include <chrono>
#include <cstdint>
#include <optional>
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

// That `count` hidden temporary copies of ended runs could not be removed, in the user's
// words: in the plan, and again in the report.
std::string leftoversNotRemovedText(int count);

// A name that a list file could not hold.
struct LeftOutName {
    std::string name;
    LeftOut reason;
};

// What became of the list written into the folder after the copies.
struct ListOnTarget {
    std::string name;                 // in the folder
    std::vector<LeftOutName> leftOut; // names that its form could not hold
    std::string error;                // why it could not be written; empty when it was
};

// One line of a report about one file: the file, and what became of it.
struct FileLine {
    std::string file;
    std::string text;
};

// A file copied, or found there, under a name other than its own: numbered, or with what the
// device could not hold replaced.
struct RenamedFile {
    std::string entry; // as the list has it
    std::string name;  // in the folder
};

// What reading the copies back found.
struct ReadBack {
    int same = 0;
    int notSame = 0; // read back otherwise, or not at all
};

// What a transfer did: each file copied, already there (the same file under its name) or
// failed, until the end or a stop; or why it never began.
struct TransferReport {
    // The folder copied to, as it was chosen.
    std::string folder;
    // Why the folder could not be opened: nothing was planned or copied.
    std::optional<CopyFailure> folderNotOpened;
    // The plan was not followed (the user declined it; files awaited a choice; the files
    // needed more room than there was): nothing was copied.
    bool declined = false;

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
    // Hidden temporary copies that runs killed outright had left in the folder, as the plan
    // found them: removed, and found but not removable.
    int leftoversRemoved = 0;
    int leftoversNotRemoved = 0;
    // What became of each file of the plan, in its order: Copied, AlreadyThere, Failed (left
    // out by the plan too), or Stopped for those a stop or a lost folder left.
    std::vector<CopyOutcome> outcomes;
    // The files copied or there under another name, in list order.
    std::vector<RenamedFile> renamed;
    // What reading the copies back found, when they were read back.
    std::optional<ReadBack> readBack;
    // The list written into the folder, when one was asked for and the folder is still there.
    std::optional<ListOnTarget> list;
    // Why the folder's file system could not write out what it held: the copies may not be
    // on the device.
    std::optional<CopyFailure> writeOutFailure;
    // The folder's file system, as the system names it, when it took the write-out without
    // passing it on to its device (fusefat): the copies may still be on their way there.
    std::optional<std::string> writeOutNotPassedOn;
    std::chrono::milliseconds duration{0};

    // Whether nothing went wrong: the transfer began, every file it came to is in the folder
    // and on the device, and the list asked for was written whole. A stop asked for is no
    // failure.
    bool succeeded() const;
    // What the transfer did, in the user's words, a line each: how it ended, what it cleaned
    // up, the list, whether the copies are on the device and read back the same, and the
    // counts. Nothing for a plan
    // declined, which its front end has told.
    std::vector<std::string> lines() const;
    // Each name that the list written into the folder could not hold, and why.
    std::vector<FileLine> listLines() const;
};
