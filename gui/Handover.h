#pragma once

#include <memory>
#include <mutex>

#include <QMetaObject>
#include <QObject>

// Hands news from threads that nobody waits for to an object's thread, through its event
// queue, for as long as the object lives. Work that may hang in the kernel (a mount that
// does not answer) runs on such threads: it must keep no window from painting or closing,
// and what it tells after the window has gone reaches nothing.
class Handover {
public:
    // For `receiver`, on its thread.
    static std::shared_ptr<Handover> to(QObject* receiver);

    // Runs `tell` on the receiver's thread, after what was handed over before; nothing once
    // the receiver is gone. Any thread may call it.
    template <typename Tell> void post(Tell tell) {
        const std::lock_guard lock(mutex_);
        if (receiver_)
            QMetaObject::invokeMethod(receiver_, std::move(tell), Qt::QueuedConnection);
    }

private:
    Handover() = default;

    std::mutex mutex_;
    QObject* receiver_ = nullptr;
};
