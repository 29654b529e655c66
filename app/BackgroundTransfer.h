#pragma once

#include "list/Transfer.h"
#include "list/TransferPlan.h"
#include "platform/StringList.h"
#include "platform/TargetFolder.h"

#include <functional>
#include <memory>
#include <thread>

class QObject;

// A transfer on a thread of its own, so that neither its plan nor a slow stick holds the
// window up. It plans first; once the window has shown the plan and the user has chosen, it
// copies. What it tells (the plan, its progress, the end) is handed to `receiver`'s thread
// through its event queue, in order.
class BackgroundTransfer {
public:
    using Planned = std::function<void(std::shared_ptr<TransferPlan> plan)>;
    using Progress = std::function<void(const TransferProgress& progress)>;
    using Phase = std::function<void(TransferPhase phase)>;
    using Finished = std::function<void(const TransferReport& report)>;

    // What the window is told of a transfer under way.
    struct Listeners {
        Progress progressed;
        Phase phase;
        Finished finished;
    };

    // Starts planning the copy of `entries` into `folder` at once. `receiver` must outlive
    // this object.
    BackgroundTransfer(QObject* receiver, TargetFolder folder, StringList entries,
                       Planned onPlanned);
    // Stops the transfer and waits for its thread.
    ~BackgroundTransfer() = default;
    BackgroundTransfer(const BackgroundTransfer&) = delete;
    BackgroundTransfer& operator=(const BackgroundTransfer&) = delete;

    const TargetFolder& folder() const { return *folder_; }

    // Copies as `plan` says, which this transfer planned (and the user may have planned
    // again for other choices).
    void start(std::shared_ptr<const TransferPlan> plan, TransferRequest request, FileCopy copy,
               Listeners listeners);

    // Stops the transfer at the file being copied, whose partial copy is removed; the end
    // is told as usual.
    void requestStop() { thread_.request_stop(); }
    bool stopRequested() const { return thread_.get_stop_token().stop_requested(); }

private:
    QObject* receiver_;
    std::shared_ptr<const TargetFolder> folder_;
    std::jthread thread_;
};
