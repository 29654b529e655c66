#include "app/BackgroundTransfer.h"

#include "gui/Handover.h"

BackgroundTransfer::BackgroundTransfer(QObject* receiver, std::string path, StringList entries,
                                       Planned onPlanned, NotOpened onNotOpened)
    : handover_(Handover::to(receiver))
    , thread_([handover = handover_, path = std::move(path), entries = std::move(entries),
               onPlanned = std::move(onPlanned),
               onNotOpened = std::move(onNotOpened)](std::stop_token) {
        CopyFailure failure;
        std::optional<TargetFolder> opened = TargetFolder::open(path, &failure);
        if (!opened) {
            handover->post([onNotOpened, failure] { onNotOpened(failure); });
            return;
        }
        auto folder = std::make_shared<const TargetFolder>(std::move(*opened));
        auto plan = std::make_shared<TransferPlan>(planTransfer(entries, *folder));
        handover->post([onPlanned, folder, plan] { onPlanned(folder, plan); });
    }) {}

BackgroundTransfer::~BackgroundTransfer() {
    thread_.request_stop();
    if (thread_.joinable())
        thread_.detach();
}

void BackgroundTransfer::start(std::shared_ptr<const TargetFolder> folder,
                               std::shared_ptr<const TransferPlan> plan, TransferRequest request,
                               FileCopy copy, Listeners listeners) {
    copying_ = true;
    // The planning thread has told its plan, and ends on its own.
    if (thread_.joinable())
        thread_.detach();
    thread_ = std::jthread([handover = handover_, folder = std::move(folder),
                            plan = std::move(plan), request = std::move(request),
                            copy = std::move(copy),
                            listeners = std::move(listeners)](std::stop_token stop) {
        TransferSteps steps;
        steps.copy = copy;
        // Each told by a copy of its listener: the transfer may be gone by the time it runs.
        steps.progressed = [&](const TransferProgress& progress) {
            handover->post([told = listeners.progressed, progress] { told(progress); });
        };
        steps.phase = [&](TransferPhase phase) {
            handover->post([told = listeners.phase, phase] { told(phase); });
        };
        const TransferReport report = runTransfer(*plan, *folder, request, steps, std::move(stop));
        handover->post([told = listeners.finished, report] { told(report); });
    });
}
