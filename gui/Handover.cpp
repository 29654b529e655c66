#include "gui/Handover.h"

std::shared_ptr<Handover> Handover::to(QObject* receiver) {
    std::shared_ptr<Handover> handover(new Handover);
    handover->receiver_ = receiver;
    // What is posted before this is dropped with the receiver's queue.
    QObject::connect(receiver, &QObject::destroyed, receiver, [handover] {
        const std::lock_guard lock(handover->mutex_);
        handover->receiver_ = nullptr;
    });
    return handover;
}
