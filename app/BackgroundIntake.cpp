#include "app/BackgroundIntake.h"

#include <chrono>
#include <system_error>

#include <QMetaObject>
#include <QObject>

namespace {

using Clock = std::chrono::steady_clock;

// How often the window hears of what was found: the count follows a few times a second, and
// the list's merge and repaint cost the window little.
constexpr auto handOnEvery = std::chrono::milliseconds(250);
// Files walked between two looks at the clock.
constexpr int filesBetweenLooks = 64;

} // namespace

// The intake's own list and editor, with what it tells the window.
class BackgroundIntake::Work {
public:
    Work(QObject* receiver, const ListEditor& editor, std::vector<std::string> paths,
         const std::string& mask, bool sorted, Found onFound, Finished onFinished)
        : receiver_(receiver)
        , editor_(found_, editor)
        , paths_(std::move(paths))
        , sorted_(sorted)
        , onFound_(std::move(onFound))
        , onFinished_(std::move(onFinished)) {
        editor_.SetMask(mask);
        editor_.setListFaultReport([this](const std::string& list, const ListFault& fault) {
            outcome_.listFaults.emplace_back(list, fault);
        });
    }

    void run(std::stop_token stop) {
        IntakeSteps steps;
        steps.stop = stop;
        steps.progress = [this] {
            if (++sinceLook_ < filesBetweenLooks)
                return;
            sinceLook_ = 0;
            if (Clock::now() - handedOn_ >= handOnEvery)
                handOn();
        };
        try {
            editor_.AddDropped(paths_, steps);
            handOn();
        } catch (...) {
            outcome_.failure = std::current_exception();
            // What was found before the failure is the window's all the same.
            try {
                handOn();
            } catch (...) {
            }
        }
        outcome_.listPath = editor_.FListPath;
        outcome_.stopped = stop.stop_requested();
        QMetaObject::invokeMethod(
            receiver_, [onFinished = onFinished_, outcome = outcome_] { onFinished(outcome); },
            Qt::QueuedConnection);
    }

private:
    void handOn() {
        handedOn_ = Clock::now();
        StringList entries = found_.items().takeEntries();
        if (entries.isEmpty())
            return;
        // Sorted here, the entries cost the window's list one merge.
        entries.setSorted(sorted_);
        QMetaObject::invokeMethod(
            receiver_, [onFound = onFound_, entries = std::move(entries)] { onFound(entries); },
            Qt::QueuedConnection);
    }

    QObject* receiver_;
    PlainEntryList found_;
    ListEditor editor_;
    std::vector<std::string> paths_;
    bool sorted_;
    Found onFound_;
    Finished onFinished_;
    Outcome outcome_;
    Clock::time_point handedOn_ = Clock::now();
    int sinceLook_ = 0;
};

BackgroundIntake::BackgroundIntake(QObject* receiver, const ListEditor& editor,
                                   std::vector<std::string> paths, const std::string& mask,
                                   bool sorted, Found onFound, Finished onFinished) {
    // Kept here too: a thread that cannot start leaves the work to this one.
    const auto work = std::make_shared<Work>(receiver, editor, std::move(paths), mask, sorted,
                                             std::move(onFound), std::move(onFinished));
    try {
        thread_ = std::jthread([work, stop = stop_.get_token()] { work->run(stop); });
    } catch (const std::system_error&) {
        work->run(stop_.get_token());
    }
}
