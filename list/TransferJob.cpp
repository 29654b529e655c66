/*
 * Carries one transfer from opening the folder to its report, on the caller's thread or on one of
 * its own. The folder is opened once, and the planning, the questions and the copying all go
 * through that one object. Each answer's choices replace the job's request unless the transfer is
 * declined, so the copying follows what was agreed last.
 */
#include "list/TransferJob.h"

#include "platform/TargetFolder.h"

#include <optional>

TransferJob::TransferJob(std::string folder, StringList entries, TransferRequest request,
                         Calls calls)
    : folder_(std::move(folder))
    , entries_(std::move(entries))
    , request_(std::move(request))
    , calls_(std::move(calls)) {}

void TransferJob::tell(TransferPhase phase) const {
    if (calls_.phase)
        calls_.phase(phase);
}

TransferReport TransferJob::run(std::stop_token stop) {
    TransferReport report;
    report.folder = folder_;
    tell(TransferPhase::Planning);
    CopyFailure failure;
    const std::optional<TargetFolder> folder = TargetFolder::open(folder_, &failure);
    if (!folder) {
        report.folderNotOpened = failure;
        return report;
    }
    // Before the plan, which tells the user what could not be removed before a byte is
    // copied.
    const Leftovers leftovers = folder->removeLeftovers();
    // Not const yet: the leftovers go in before the plan is shared, as const, with the caller.
    TransferPlan first = planTransfer(entries_, *folder, request_);
    first.leftovers = leftovers;
    const auto plan =
        settledPlan(std::make_shared<const TransferPlan>(std::move(first)), *folder, stop);
    if (!plan) {
        report.declined = true;
        return report;
    }
    TransferSteps steps;
    steps.copy = calls_.copy;
    steps.failed = calls_.failed;
    steps.progressed = calls_.progressed;
    steps.phase = calls_.phase;
    report = runTransfer(*plan, *folder, request_, steps, std::move(stop));
    // The report from runTransfer replaced the one begun above, folder included.
    report.folder = folder_;
    return report;
}

std::shared_ptr<const TransferPlan>
TransferJob::settledPlan(std::shared_ptr<const TransferPlan> plan, const TargetFolder& folder,
                         std::stop_token stop) {
    while (!stop.stop_requested()) {
        const PlanAnswer answer = calls_.ask({plan, request_, stop});
        // A stop requested while the caller was being asked overrides even a Copy answer.
        if (answer.kind == PlanAnswer::Kind::Cancel || stop.stop_requested())
            return nullptr;
        // Compared before request_ is overwritten, or the new choices would be compared with
        // themselves.
        const bool planned = answer.request.plansAs(request_);
        request_ = answer.request;
        if (!planned) {
            tell(TransferPhase::Planning);
            // A copy: the caller may still be reading the plan it was shown.
            plan = std::make_shared<const TransferPlan>(replan(*plan, folder, request_));
        }
        if (answer.kind == PlanAnswer::Kind::Copy) {
            if (plan->mayGo())
                return plan;
            // Choices that changed the plan earn another question; with unchanged ones the same
            // plan would come back, still unable to go.
            if (planned)
                return nullptr;
        }
    }
    return nullptr;
}

void TransferJob::start(std::function<void(const TransferReport& report)> finished) {
    // The thread uses the job's other members. As thread_ is declared last it is destroyed first,
    // which requests the stop and joins while they still exist.
    thread_ = std::jthread([this, finished = std::move(finished)](std::stop_token stop) {
        finished(run(std::move(stop)));
    });
}
