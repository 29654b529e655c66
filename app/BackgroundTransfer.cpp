#include "app/BackgroundTransfer.h"

#include <QMetaObject>
#include <QObject>

BackgroundTransfer::BackgroundTransfer(QObject* receiver, std::vector<std::string> entries,
                                       std::string folder, FileCopy copy, Progress onProgress,
                                       Finished onFinished)
    : thread_([receiver, entries = std::move(entries), folder = std::move(folder),
               copy = std::move(copy), onProgress = std::move(onProgress),
               onFinished = std::move(onFinished)](std::stop_token stop) {
        TransferSteps steps;
        steps.copy = copy;
        steps.afterEach = [&](int done, int count) {
            QMetaObject::invokeMethod(
                receiver, [=] { onProgress(done, count); }, Qt::QueuedConnection);
        };
        const TransferReport report = transferFiles(entries, folder, steps, std::move(stop));
        QMetaObject::invokeMethod(
            receiver, [=] { onFinished(report); }, Qt::QueuedConnection);
    }) {}
