#pragma once

#include "list/ListFault.h"
#include "list/ListFile.h"
#include "list/MissingFiles.h"
#include "platform/EntryList.h"
#include "platform/FolderWalk.h"
#include "platform/PathSyntax.h"
#include "platform/StringList.h"

#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

// `entry` with every occurrence of `path` removed, matched without regard to case: with
// the entry's own path part it leaves the name, as "パス削除" writes it.
std::string StripPath(std::string_view entry, std::string_view path,
                      const CodePage& codePage = systemCodePage());

// The line that names the file `name` beside the list: the name, or, for a name that a
// reader would take for something else (a comment "#start.wav"; "C:\a.wav", a valid POSIX
// name), the name behind "./" (or ".\").
std::string nameLine(std::string name, const PathSyntax& syntax = systemPathSyntax());

// Every entry stripped of its own path part, but for "#" lines, which stay whole, as do the
// head and the leads: the lines "パス削除" writes. A name that would read back as no file beside
// the list, "#start.wav", is written as "./#start.wav" (by the syntax's separator).
StringList namesOnly(const StringList& entries, const PathSyntax& syntax = systemPathSyntax());

// The folder above the folder of `path`, where the save dialog opens for new entries:
// "/music/album/a.mp3" gives "/music", "/music/album" gives "/".
std::string folderAboveFolderOf(std::string_view path,
                                const PathSyntax& syntax = systemPathSyntax());

// What drives an intake from outside: a stop, and a look now and then at the entries
// appended so far (to hand them on as they come, say).
struct IntakeSteps {
    // Ends the intake after the entry being taken in; what was appended stays.
    std::stop_token stop;
    // Called after each dropped path and each file that a walk meets, on the intake's
    // thread, when given.
    std::function<void()> progress;
};

// The state of the one list that the program edits, and the commands that fill it: the
// extension filter chosen at each drop and the intake of dropped files, folders and list
// files. The window runs these on its file list box; the command line on a plain list.
class ListEditor {
public:
    explicit ListEditor(EntryList& entries, PathSyntax syntax = systemPathSyntax());
    // An editor over `entries` with the filter, list source path, reports and walk options
    // of `settings`: a drop taken in on another thread goes into a list of its own.
    ListEditor(EntryList& entries, const ListEditor& settings);

    // Told of each folder that a walk cannot read, with the OS's error (see osErrorText), in
    // the order of the walk and on the thread that runs the intake. The walk goes on without
    // it; nobody need listen (the window does not).
    using UnreadableFolderReport = std::function<void(const std::string& folder, int osError)>;
    void setUnreadableFolderReport(UnreadableFolderReport report) {
        unreadableFolderReport_ = std::move(report);
    }

    // Told of what the reading of a dropped list file could not take in (see ListFault), with
    // the list's path, in order and on the thread that runs the intake. The rest of the list
    // is taken in all the same.
    using ListFaultReport = std::function<void(const std::string& list, const ListFault& fault)>;
    void setListFaultReport(ListFaultReport report) { listFaultReport_ = std::move(report); }

    // Told, with the list's path, of the entries of a dropped list file that name a local path
    // where no file is, when there are any, after the list is read and on the thread that runs
    // the intake. They are taken in all the same.
    using MissingFilesReport =
        std::function<void(const std::string& list, const MissingFiles& missing)>;
    void setMissingFilesReport(MissingFilesReport report) {
        missingFilesReport_ = std::move(report);
    }

    // The folder that the relative lines of the list files read from now on count from, in
    // place of each list file's own folder (a music server's lists count from its music
    // folder); empty for their own.
    void setListBase(const std::string& folder) {
        listBase_ = folder.empty() ? folder : syntax_.withTrailingDelimiter(folder);
    }

    // Fixes the filter from the filter box's selected index (-1 for none) and edit text at
    // the start of a drop: an item's filter, or with none selected what the typed text means
    // (see typedFilter): "*.flac;*.mp3", "mp3 flac", every file for an empty box. Gives back
    // the hint that the box is to show, or none when its hint is to stay.
    std::optional<std::string> RefreshFilter(int index, std::string_view edit);
    // Makes `mask` ("*.flac;*.mp3") the filter, read as a filter box item's mask is.
    void SetMask(std::string_view mask);

    // How many times a walk appends this file under the filter: 1 when any mask lets its
    // name through, else 0.
    int FilterHits(std::string_view path);

    // The count label's text, for the list or for `count` entries.
    std::string CountText() const;
    static std::string countText(int count);

    // Takes in dropped paths (full paths) in order: folders are walked, list files (see
    // listFormatOf) read and the entries of their lines appended (see listEntry), other paths
    // appended as they are; so is a .pls or .xspf file that is no such list. Stops at the
    // first list file that cannot be read, with what was appended before it kept, or when
    // `steps` stop it. The folders of a drop are walked as one FolderWalk, read ahead on
    // other threads.
    void AddDropped(const std::vector<std::string>& items, const IntakeSteps& steps = {});

    // How the folders of a drop are walked: the readers and their room ahead.
    void setFolderWalkOptions(FolderWalkOptions options) { walkOptions_ = std::move(options); }

    // The editing commands, on the selected entry or the whole list.
    // Turns sorted mode on, or off when it is on; nothing is selected afterwards. Gives the
    // new mode.
    bool ToggleSorted();
    // Move the selected entry one place up or down and keep it selected; sorted mode goes
    // off, keeping the order. False when there is nothing to move.
    bool MoveUp();
    bool MoveDown();
    // Deletes the selected entry, if any, and selects the entry that took its place (the
    // last one when the last was deleted), so that deleting can go on.
    void DeleteSelected();
    // Deletes every entry and forgets the list source path.
    void Clear();

    // Where the save dialog opens: the list source path's folder and name, or, for a new
    // list, the folder above the first entry's folder and "NewList.m3u". No folder when the
    // dialog is to open where it was.
    struct SavePlace {
        std::optional<std::string> folder;
        std::string fileName;
    };
    SavePlace SavePreset() const;
    // Writes the list to `path`, with the entries' paths stripped in the file when
    // `stripPaths`; the list keeps its full paths. An .m3u8 file is written in UTF-8,
    // whatever `encoding` says. The file becomes the list source path.
    // Gives the entries that the form cannot hold exactly, which the file leaves out with the
    // lines that lead them; and, as lines, the lines of a lead or of the head that the file
    // leaves out alone (a title that Shift_JIS cannot hold above a file that it can).
    struct LeftOutEntry {
        std::string entry;
        LeftOut reason;
        bool operator==(const LeftOutEntry&) const = default;
    };
    std::vector<LeftOutEntry> SaveList(const std::string& path, bool stripPaths,
                                       ListEncoding encoding);
    // The same bytes handed to `write` in pieces, with no file and no list source path.
    std::vector<LeftOutEntry> WriteList(const std::function<void(std::string_view)>& write,
                                        bool stripPaths, ListEncoding encoding) const;

    // The lines of the last list file read, made entries, before they join the list.
    StringList FLoadList;
    // The filter's masks one by one ("*.flac", "*.mp3"), split from FMask.
    StringList FMaskList;
    // The list source path: the last dropped folder or list file, or the file last saved;
    // where the save dialog opens.
    std::string FListPath;
    // The extension mask of the last name that FilterHits looked at ("*.mp3").
    std::string FExtKey;
    // The filter as it was set: masks separated by ";"; "*.*" or empty for every file.
    std::string FMask;

private:
    void splitMask();
    // Appends, depth first, every file below the walk's next folder that the filter lets
    // through. A folder that cannot be listed (it is reported), or that the walk is already
    // inside, adds nothing.
    void AddFolder(FolderWalk& walk, const IntakeSteps& steps);
    // `walk` is the drop's walk, needed only for a folder.
    void addDroppedPath(const std::string& path, bool folder, FolderWalk* walk,
                        const IntakeSteps& steps);
    // Appends the entries of a list file; false, appending nothing, for a .pls or .xspf file
    // that is no such list.
    bool addListFile(const std::string& path, ListFormat format);
    bool moveSelected(int offset);
    std::vector<LeftOutEntry> leftOutEntries(const std::vector<LeftOutLine>& leftOut) const;

    EntryList& entries_;
    PathSyntax syntax_;
    FolderWalkOptions walkOptions_;
    UnreadableFolderReport unreadableFolderReport_;
    ListFaultReport listFaultReport_;
    MissingFilesReport missingFilesReport_;
    std::string listBase_; // ends with a delimiter, or empty
};
