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

void BackgroundTransfer::start(std::shared_ptr<const TransferPlan> plan, TransferOptions options,
                               FileCopy copy, Progress onProgress, Finished onFinished) {
    thread_ = std::jthread([receiver = receiver_, folder = folder_, plan = std::move(plan),
                            options = std::move(options), copy = std::move(copy),
                            onProgress = std::move(onProgress),
                            onFinished = std::move(onFinished)](std::stop_token stop) {
        TransferSteps steps;
        steps.copy = copy;
        steps.progressed = [&](const TransferProgress& progress) {
            handOver(receiver, [=] { onProgress(progress); });
        };
        const TransferReport report = runTransfer(*plan, *folder, options, steps, std::move(stop));
        handOver(receiver, [=] { onFinished(report); });
    });
}
