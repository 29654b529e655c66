#include "app/BackgroundTransfer.h"

#include <QMetaObject>
#include <QObject>

namespace {

// Runs `tell` on `receiver`'s thread, after what was handed over before.
template <typename Tell> void handOver(QObject* receiver, Tell tell) {
    QMetaObject::invokeMethod(receiver, std::move(tell), Qt::QueuedConnection);
}

} // namespace

BackgroundTransfer::BackgroundTransfer(QObject* receiver, TargetFolder folder, StringList entries,
                                       Planned onPlanned)
    : receiver_(receiver)
    , folder_(std::make_shared<const TargetFolder>(std::move(folder)))
    , thread_([receiver, folder = folder_, entries = std::move(entries),
               onPlanned = std::move(onPlanned)](std::stop_token) {
        auto plan = std::make_shared<TransferPlan>(planTransfer(entries, *folder));
        handOver(receiver, [onPlanned, plan] { onPlanned(plan); });
    }) {}

void BackgroundTransfer::start(std::shared_ptr<const TransferPlan> plan, TransferRequest request,
                               FileCopy copy, Listeners listeners) {
    thread_ = std::jthread([receiver = receiver_, folder = folder_, plan = std::move(plan),
                            request = std::move(request), copy = std::move(copy),
                            listeners = std::move(listeners)](std::stop_token stop) {
        TransferSteps steps;
        steps.copy = copy;
        // Each told by a copy of its listener: the transfer may be gone by the time it runs.
        steps.progressed = [&](const TransferProgress& progress) {
            handOver(receiver, [told = listeners.progressed, progress] { told(progress); });
        };
        steps.phase = [&](TransferPhase phase) {
            handOver(receiver, [told = listeners.phase, phase] { told(phase); });
        };
        const TransferReport report = runTransfer(*plan, *folder, request, steps, std::move(stop));
        handOver(receiver, [told = listeners.finished, report] { told(report); });
    });
}
