#pragma once

#include "list/TransferJob.h"
#include "platform/StringList.h"

#include <functional>
#include <memory>
#include <stop_token>
#include <string>

class QObject;

// A transfer job on a thread that nobody waits for, so that neither the folder, its plan nor
// a slow stick holds the window up or keeps it from closing. What the job tells and asks is
// handed to `receiver`'s thread through its event queue, in order, for as long as this lives;
// the job waits on its thread for each answer.
class BackgroundTransfer {
public:
    // Answers the question asked, once, on the receiver's thread.
    using Answer = std::function<void(const PlanAnswer& answer)>;

    // What the window is told of the transfer, and asked.
    struct Listeners {
        std::function<void(const PlanQuestion& question, Answer answer)> asked;
        std::function<void(TransferPhase phase)> phase;
        std::function<void(const TransferProgress& progress)> progressed;
        std::function<void(const TransferReport& report)> finished;
    };

    // Starts the transfer of `entries` into `folder` at once, each file copied by `copy`.
    BackgroundTransfer(QObject* receiver, std::string folder, StringList entries, FileCopy copy,
                       Listeners listeners);
    // Stops the job and leaves its thread to end on its own: nothing it tells afterwards is
    // heard, and a question it waits on is answered Cancel.
    ~BackgroundTransfer();
    BackgroundTransfer(const BackgroundTransfer&) = delete;
    BackgroundTransfer& operator=(const BackgroundTransfer&) = delete;

    // Whether the user let the copy go ahead: from then on a stop ends in a report.
    bool isCopying() const;
    // Stops the copy at the file being copied, whose partial copy is removed; the end is told
    // as usual.
    void requestStop() { stop_.request_stop(); }

private:
    struct Window;

    // On the window's thread alone; gone with this, so that nothing is told afterwards.
    std::shared_ptr<Window> window_;
    std::stop_source stop_;
};
