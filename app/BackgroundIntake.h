#pragma once

#include "list/ListEditor.h"
#include "list/ListFault.h"
#include "platform/StringList.h"

#include <exception>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class QObject;

// A drop taken in on a thread of its own, so that a long walk never holds the window up: its
// folders are walked and its list files read into a list of the intake's own, never into the
// window's. What it finds is handed to `receiver`'s thread through its event queue a few
// times a second, in order, and the end after it.
class BackgroundIntake {
public:
    // The entries found since the last call, in order; in sorted mode sorted already, so that
    // a sorted list takes them in by one merge.
    using Found = std::function<void(const StringList& entries)>;
    struct Outcome {
        // The list source path afterwards (see ListEditor::FListPath).
        std::string listPath;
        // What the drop's list files could not give, with their paths, in order.
        std::vector<std::pair<std::string, ListFault>> listFaults;
        // What ended the intake before its end (an unreadable list file, no memory), if
        // anything: to be reported as the window reports a command's failure.
        std::exception_ptr failure;
        bool stopped = false;
    };
    using Finished = std::function<void(const Outcome& outcome)>;

    // Starts taking in `paths` as `editor` would (its list source path, reports and walk
    // options) under the filter `mask` (see ListEditor::SetMask). Where no thread can be
    // started, the paths are taken in here before the constructor returns, and told of all
    // the same. `receiver` must outlive this object.
    BackgroundIntake(QObject* receiver, const ListEditor& editor, std::vector<std::string> paths,
                     const std::string& mask, bool sorted, Found onFound, Finished onFinished);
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
