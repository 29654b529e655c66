#pragma once

#include "list/ListEditor.h"
#include "list/ListFault.h"
#include "list/MissingFiles.h"
#include "platform/StringList.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <QFont>

class QObject;

// A drop taken in on a thread of its own, so that a long walk never holds the window up: its
// folders are walked and its list files read into a list of the intake's own, never into the
// window's. What it finds is told to `receiver`'s thread through its event queue a few times
// a second, in order, and the end after it.
//
// Unsorted, the entries found are handed on as they come, to be appended. Sorted, each would
// cost the window's list a merge of all its entries, so they are placed here instead, among a
// copy of the list taken at the start, and the list as it is to be comes with the end.
class BackgroundIntake {
public:
    // The entries found since the last call, to be appended in order (none in sorted mode),
    // and the count that the list has with every entry found so far.
    using Found = std::function<void(const StringList& entries, int count)>;
    struct Outcome {
        // In sorted mode, the list with the entries found in their places, to take the
        // list's place.
        std::optional<StringList> placed;
        // The width of the widest name (see PathSyntax::namePart) in the list with the
        // entries found, in pixels of the font given.
        int widestName = 0;
        // The list source path afterwards (see ListEditor::FListPath).
        std::string listPath;
        // What the drop's list files could not give, with their paths, in order.
        std::vector<std::pair<std::string, ListFault>> listFaults;
        // The entries of the drop's list files whose files are not there, with the lists'
        // paths, in order.
        std::vector<std::pair<std::string, MissingFiles>> missingFiles;
        // The list as it was when the intake started, for the drop to be taken in again.
        StringList listBefore;
        // What ended the intake before its end (an unreadable list file, no memory), if
        // anything: to be reported as the window reports a command's failure.
        std::exception_ptr failure;
        bool stopped = false;
    };
    using Finished = std::function<void(Outcome& outcome)>;

    // What is taken in, and how.
    struct Drop {
        std::vector<std::string> paths;
        // The filter (see ListEditor::SetMask).
        std::string mask;
        // The folder that the relative lines of list files count from (see
        // ListEditor::setListBase); empty for each list file's own.
        std::string listBase;
    };

    // Starts taking in `drop` as `editor` would (its list source path, reports and walk
    // options), for `list`, which nothing else changes meanwhile; names are measured in `font`.
    // Where no thread can be started, the paths are taken in here before the constructor
    // returns, and told of all the same. `receiver` must outlive this object.
    BackgroundIntake(QObject* receiver, const ListEditor& editor, Drop drop, const StringList& list,
                     const QFont& font, Found onFound, Finished onFinished);
    // Stops the intake and waits for its thread.
    ~BackgroundIntake() { requestStop(); }
    BackgroundIntake(const BackgroundIntake&) = delete;
    BackgroundIntake& operator=(const BackgroundIntake&) = delete;

    // Stops the intake after the entry being taken in; what was found is told as usual.
    void requestStop() { stop_.request_stop(); }

private:
    class Work;

    std::stop_source stop_;
    std::jthread thread_;
};
