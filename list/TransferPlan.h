#pragma once

#include "list/DeviceName.h"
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

// What to do with the files whose names the folder's file system cannot hold (or which it
// cannot hold at all, being too large), and with a name that an earlier file takes.
enum class NameChoice {
    Stop,    // copy nothing: the problems are the user's to decide
    Replace, // characters it cannot hold become "_"; files too large, or whose name an
             // earlier file takes, are left out
    Skip,    // every such file is left out
};

struct PlanChoices {
    NameChoice names = NameChoice::Stop;
    // "001 name.ext" in list order: players that sort by name keep the list's order, and
    // files of the same name from different folders no longer collide.
    bool number = false;
};

// One file of the list, as the transfer will take it.
struct PlannedFile {
    enum class Step {
        Copy,
        AlreadyThere, // the same file (size, and time within FAT's 2 s) has the name
        Skip,         // not copied, for `failure`
    };

    std::string_view entry; // as the list has it, in the plan's copy of the list
    std::string name;       // in the target folder
    FileFacts facts;        // of the source
    // What keeps the source from being copied at all: missing, or not a regular file.
    std::optional<CopyFailure> sourceProblem;
    Step step = Step::Copy;
    CopyFailure failure;
    // What kept the file from its own name, or from the folder, before the choice was made.
    std::optional<NameProblem> nameProblem;
    bool tooLarge = false;
    bool nameTaken = false; // an earlier file of the list has the name
    // Held back for one of those until the user chooses what to do with it.
    bool awaitsChoice = false;
};

struct TransferPlan {
    StringList entries; // the list as it stood, sharing the bytes of the one planned from
    TargetFileSystem fileSystem;
    std::vector<PlannedFile> files; // the entries that name files, in list order
    std::uint64_t bytesToCopy = 0;
    // What the copies take on the device, each file rounded up to its allocation unit.
    std::uint64_t bytesNeeded = 0;
    // The files that await the user's choice (see NameChoice): none once a choice other
    // than Stop was made.
    std::vector<const PlannedFile*> problems() const;
    bool hasCollisions() const;
    // Whether one of its files goes into the folder, or is there, under `name`, as the
    // folder's file system compares names.
    bool namesAFile(std::string_view name, const CodePage& codePage) const;
    bool fitsInFreeSpace() const { return bytesNeeded <= fileSystem.freeBytes; }
};

// Plans the copy of every entry that names a file into `folder` under its name (or its
// numbered name), as `choices` say. Comments and blank lines name no file; an entry without
// a path is a file in the current folder.
TransferPlan planTransfer(const StringList& entries, const TargetFolder& folder,
                          const PlanChoices& choices = {},
                          const PathSyntax& syntax = systemPathSyntax());

// The same plan for other choices: the sources are not looked at again, the folder is.
TransferPlan replan(TransferPlan plan, const TargetFolder& folder, const PlanChoices& choices,
                    const PathSyntax& syntax = systemPathSyntax());

// Whether a file of `facts` already in the target folder is `source`: the same size, and the
// same time within 2 s, as FAT keeps times.
bool isSameFile(const FileFacts& there, const FileFacts& source);

// Why the plan holds the file back until the user chose, in the user's words: the name the
// folder's file system cannot hold, the size it cannot hold, or the name an earlier file
// takes.
std::string problemText(const PlannedFile& file);
