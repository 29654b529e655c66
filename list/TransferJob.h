#pragma once

#include "list/Transfer.h"
#include "list/TransferPlan.h"
#include "list/TransferReport.h"
#include "list/TransferRequest.h"
#include "platform/StringList.h"

#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <thread>

// What a transfer asks its caller once its files are planned: whether to copy as planned.
struct PlanQuestion {
    std::shared_ptr<const TransferPlan> plan; // made for `request`'s choices
    TransferRequest request;
    // Requested to stop: the caller answers Cancel at once.
    std::stop_token stop;
};

// The caller's answer: copy with `request`, plan again for its choices and ask again, or copy
// nothing.
struct PlanAnswer {
    enum class Kind { Copy, PlanAgain, Cancel };
    Kind kind = Kind::Cancel;
    TransferRequest request;
};

// One transfer of a list into a folder, from the folder's opening to the last byte on the
// device: opens the folder (held for the whole transfer), plans, asks its caller, copies,
// writes out, reads back and writes the list into the folder, as the request says. It never
// shows anything itself: it asks through `Calls::ask`, and tells its phases, progress and
// failures as they come, on the thread it runs on.
class TransferJob {
public:
    struct Calls {
        // Asked once the files are planned, and again after each PlanAgain; the job waits for
        // the answer. Copy is taken only for a plan that may go (see TransferPlan::mayGo):
        // for another, the caller is asked again when its choices changed the plan, and the
        // transfer is declined when they did not.
        std::function<PlanAnswer(const PlanQuestion& question)> ask;
        std::function<void(TransferPhase phase)> phase;
        std::function<void(const TransferProgress& progress)> progressed;
        // Each failure as it happens, a file the plan left out included.
        std::function<void(const TransferFailure& failure)> failed;
        // Copies each file: copyIntoFolder, unless a test stands in for it.
        FileCopy copy = copyIntoFolder;
    };

    TransferJob(std::string folder, StringList entries, TransferRequest request, Calls calls);
    // Stops a transfer started and waits for it.
    ~TransferJob() = default;
    TransferJob(const TransferJob&) = delete;
    TransferJob& operator=(const TransferJob&) = delete;

    // Carries out the whole transfer on this thread. A stop requested through `stop` while
    // the caller is asked copies nothing; while a file is copied, it stops there (see
    // runTransfer).
    TransferReport run(std::stop_token stop = {});

    // Runs the transfer on a thread of its own, then hands its report to `finished` there.
    void start(std::function<void(const TransferReport& report)> finished);
    void requestStop() { thread_.request_stop(); }

private:
    // Asks until the caller copies or declines: gives the plan to copy, or nothing.
    std::shared_ptr<const TransferPlan> settledPlan(std::shared_ptr<const TransferPlan> plan,
                                                    const TargetFolder& folder,
                                                    std::stop_token stop);
    void tell(TransferPhase phase) const;

    std::string folder_;
    StringList entries_;
    TransferRequest request_;
    Calls calls_;
    std::jthread thread_;
};
