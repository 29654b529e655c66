/*
 * Runs a transfer job on a detached thread and brings its calls back to the receiver's thread
 * through a Handover. Each posted call holds only a weak pointer to the Window record, so once the
 * owning object is gone the calls find nothing and do nothing. A question travels the same way,
 * but the job then blocks on a shared Reply until it is answered or stopped.
 */
#include "app/BackgroundTransfer.h"

#include "gui/Handover.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

struct BackgroundTransfer::Window {
    Listeners listeners;
    bool copying = false;
};

namespace {

// The answer to one question, given on the window's thread to the job that waits for it.
class Reply {
public:
    void give(const PlanAnswer& answer) {
        {
            const std::lock_guard lock(mutex_);
            answer_ = answer;
        }
        given_.notify_all();
    }
    // Cancel once `stop` is requested: the window that was to answer may be gone.
    PlanAnswer wait(std::stop_token stop) {
        std::unique_lock lock(mutex_);
        // The predicate is checked before sleeping, so an answer given before the wait began is
        // not missed; an answer that is there wins over a stop.
        given_.wait(lock, stop, [this] { return answer_.has_value(); });
        return answer_.value_or(PlanAnswer{});
    }

private:
    std::mutex mutex_;
    std::condition_variable_any given_;
    std::optional<PlanAnswer> answer_;
};

} // namespace

BackgroundTransfer::BackgroundTransfer(QObject* receiver, std::string folder, StringList entries,
                                       FileCopy copy, Listeners listeners)
    : window_(std::make_shared<Window>(Window{std::move(listeners)})) {
    const std::weak_ptr<Window> window = window_;
    const auto tell = [handover = Handover::to(receiver), window](auto told) {
        // `live` keeps the listeners alive through the call even when the call destroys this
        // object, as the form does when it drops its transfer on `finished`.
        handover->post([window, told = std::move(told)] {
            if (const std::shared_ptr<Window> live = window.lock())
                told(*live);
        });
    };
    TransferJob::Calls calls;
    calls.copy = std::move(copy);
    calls.ask = [tell, window](const PlanQuestion& question) {
        const auto reply = std::make_shared<Reply>();
        tell([question, reply, window](Window& live) {
            live.listeners.asked(question, [reply, window](const PlanAnswer& answer) {
                // Set before the job is woken, so isCopying() is already true when copying can
                // begin. The answer may also come after this object is gone, hence the lock.
                if (const auto live = window.lock(); live && answer.kind == PlanAnswer::Kind::Copy)
                    live->copying = true;
                reply->give(answer);
            });
        });
        return reply->wait(question.stop);
    };
    calls.phase = [tell](TransferPhase phase) {
        tell([phase](Window& live) { live.listeners.phase(phase); });
    };
    calls.progressed = [tell](const TransferProgress& progress) {
        tell([progress](Window& live) { live.listeners.progressed(progress); });
    };
    std::thread([folder = std::move(folder), entries = std::move(entries), calls = std::move(calls),
                 stop = stop_.get_token(), tell]() mutable {
        // Every choice is the user's, made in the plan: the first plan holds back the files
        // that await one.
        TransferJob job(std::move(folder), std::move(entries), {}, std::move(calls));
        const TransferReport report = job.run(std::move(stop));
        tell([report](Window& live) { live.listeners.finished(report); });
    }).detach();
}

BackgroundTransfer::~BackgroundTransfer() {
    // Nothing is joined: the thread works on its own copies and a stop token, not on this object.
    stop_.request_stop();
}

bool BackgroundTransfer::isCopying() const {
    return window_->copying;
}
