#pragma once

#include "list/Transfer.h"
#include "list/TransferPlan.h"
#include "platform/StringList.h"
#include "platform/TargetFolder.h"

#include <functional>
#include <memory>
#include <string>
#include <thread>

class Handover;
class QObject;

// A transfer on a thread of its own, so that neither the folder, its plan nor a slow stick
// holds the window up. It opens the folder and plans first; once the window has shown the
// plan and the user has chosen, it copies. What it tells (the plan, its progress, the end)
// is handed to `receiver`'s thread through its event queue, in order, while the receiver
// lives.
class BackgroundTransfer {
public:
    using Planned = std::function<void(std::shared_ptr<const TargetFolder> folder,
                                       std::shared_ptr<TransferPlan> plan)>;
    using NotOpened = std::function<void(const CopyFailure& failure)>;
    using Progress = std::function<void(const TransferProgress& progress)>;
    using Phase = std::function<void(TransferPhase phase)>;
    using Finished = std::function<void(const TransferReport& report)>;

    // What the window is told of a transfer under way.
    struct Listeners {
        Progress progressed;
        Phase phase;
        Finished finished;
    };

    // Starts opening the folder at `path` and planning the copy of `entries` into it at once;
    // tells the plan, or why the folder could not be opened.
    BackgroundTransfer(QObject* receiver, std::string path, StringList entries, Planned onPlanned,
                       NotOpened onNotOpened);
    // Stops the transfer and leaves its thread to end on its own: one caught in a device
    // that does not answer must not hold the window up, nor keep it from closing.
    ~BackgroundTransfer();
    BackgroundTransfer(const BackgroundTransfer&) = delete;
    BackgroundTransfer& operator=(const BackgroundTransfer&) = delete;

    // Copies into `folder` as `plan` says, which this transfer planned (and the user may have
    // planned again for other choices).
    void start(std::shared_ptr<const TargetFolder> folder, std::shared_ptr<const TransferPlan> plan,
               TransferRequest request, FileCopy copy, Listeners listeners);
    bool isCopying() const { return copying_; }

    // Stops the transfer at the file being copied, whose partial copy is removed; the end
    // is told as usual.
    void requestStop() { thread_.request_stop(); }
    bool stopRequested() const { return thread_.get_stop_token().stop_requested(); }

private:
    std::shared_ptr<Handover> handover_;
    std::jthread thread_;
    bool copying_ = false;
};
