#pragma once

#include "list/Transfer.h"

#include <functional>
#include <string>
#include <thread>
#include <vector>

class QObject;

// A transfer on a thread of its own, so that a slow stick never holds the window up. What
// it tells, each file done and the end, is handed to `receiver`'s thread through its event
// queue, in order.
class BackgroundTransfer {
public:
    using Progress = std::function<void(int done, int count)>;
    using Finished = std::function<void(const TransferReport& report)>;

    // Starts copying `entries` into `folder` at once. `receiver` must outlive this object.
    BackgroundTransfer(QObject* receiver, std::vector<std::string> entries, std::string folder,
                       FileCopy copy, Progress onProgress, Finished onFinished);
    // Stops the transfer and waits for its thread.
    ~BackgroundTransfer() = default;
    BackgroundTransfer(const BackgroundTransfer&) = delete;
    BackgroundTransfer& operator=(const BackgroundTransfer&) = delete;

    // Stops the transfer at the file being copied, whose partial copy is removed; the end
    // is told as usual.
    void requestStop() { thread_.request_stop(); }

private:
    std::jthread thread_;
};
