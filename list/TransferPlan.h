#pragma once

#include "list/DeviceName.h"
#include "list/TransferRequest.h"
#include "platform/CopyFile.h"
#include "platform/FileSystem.h"
#include "platform/PathSyntax.h"
#include "platform/StringList.h"
#include "platform/TargetFolder.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a transfer will do, worked out before its first byte: where each file goes, which
// are there already, what the folder's file system cannot take, and whether there is room.
// The user sees the problems and chooses before anything is written.

// One file of the list, as the transfer will take it.
struct PlannedFile {
    enum class Fate {
        Copy,
        AlreadyThere, // the same file (size, and time within FAT's 2 s) has the name
        AwaitsChoice, // its name or size is a problem, and the user has not chosen yet
        LeftOut,      // not copied, for `reason`
    };

    std::string_view entry; // as the list has it, in the plan's copy of the list
    std::string_view lead;  // the lines that describe it there ("#EXTINF"), if any
    std::string name;       // in the target folder
    FileFacts facts;        // of the source
    // What keeps the source from being copied at all (missing, not a regular file), found
    // once: planning again for other choices does not look at the sources again.
    std::optional<CopyFailure> sourceProblem;
    Fate fate = Fate::Copy;
    // Why it awaits the choice, or is left out.
    CopyFailure reason;
    // The rule that the name breaks, when that is the reason.
    std::optional<NameProblem> nameProblem;
};

struct TransferPlan {
    StringList entries; // the list as it stood, sharing the bytes of the one planned from
    TargetFileSystem fileSystem;
    std::vector<PlannedFile> files; // the entries that name files, in list order
    // What became of the hidden temporary copies that ended runs had left in the folder,
    // removed before the plan was made.
    Leftovers leftovers;
    std::uint64_t bytesToCopy = 0;
    // What the copies take on the device, each file rounded up to its allocation unit.
    std::uint64_t bytesNeeded = 0;
    // The files that await the user's choice (see NameChoice): none once a choice other
    // than Ask was made.
    std::vector<const PlannedFile*> problems() const;
    // Whether one of its files goes into the folder, or is there, under `name`, as the
    // folder's file system compares names.
    bool namesAFile(std::string_view name, const CodePage& codePage) const;
    bool fitsInFreeSpace() const { return bytesNeeded <= fileSystem.freeBytes; }
    // Whether the copy may go ahead as planned: no file awaits a choice, and the files fit.
    bool mayGo() const;
};

// Plans the copy of every entry that names a file into `folder` under its name (or its
// numbered name), as `request` says. Comments and blank lines name no file; an entry without
// a path is a file in the current folder.
TransferPlan planTransfer(const StringList& entries, const TargetFolder& folder,
                          const TransferRequest& request = {},
                          const PathSyntax& syntax = systemPathSyntax());

// The same plan for other choices: the sources are not looked at again, the folder is.
TransferPlan replan(TransferPlan plan, const TargetFolder& folder, const TransferRequest& request,
                    const PathSyntax& syntax = systemPathSyntax());

// Whether a file of `facts` already in the target folder is `source`: the same size, and the
// same time within 2 s, as FAT keeps times.
bool isSameFile(const FileFacts& there, const FileFacts& source);

// Why the plan holds the file back until the user chose, or leaves it out, in the user's
// words: the name the folder's file system cannot hold, the size it cannot hold, the name an
// earlier file takes, or what is wrong with the source.
std::string problemText(const PlannedFile& file);

// That the files of the plan need more room than the folder has, in the user's words.
std::string noRoomText(const TransferPlan& plan);
