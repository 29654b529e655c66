#include "app/BackgroundIntake.h"

#include "gui/TextWidths.h"

#include <algorithm>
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
    Work(QObject* receiver, const ListEditor& editor, Drop drop, const StringList& list,
         const QFont& font, Found onFound, Finished onFinished)
        : receiver_(receiver)
        , editor_(found_, editor)
        , paths_(std::move(drop.paths))
        , held_(list)
        , count_(list.count())
        , font_(font)
        , onFound_(std::move(onFound))
        , onFinished_(std::move(onFinished)) {
        // Sorted like the list, what is found comes in the list's order: each batch costs
        // little to sort, and less to place.
        found_.items().setSorted(list.isSorted());
        editor_.SetMask(drop.mask);
        editor_.setListBase(drop.listBase);
        editor_.setListFaultReport([this](const std::string& list, const ListFault& fault) {
            outcome_.listFaults.emplace_back(list, fault);
        });
        editor_.setMissingFilesReport([this](const std::string& list, const MissingFiles& missing) {
            outcome_.missingFiles.emplace_back(list, missing);
        });
    }

    void run(std::stop_token stop) {
        // Measured here, so that a long list costs the window no pass over its names.
        TextWidths widths(font_);
        widths_ = &widths;
        measure(held_);
        if (held_.isSorted())
            outcome_.placed = held_;
        outcome_.listBefore = std::move(held_);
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
            receiver_,
            [onFinished = onFinished_, outcome = std::move(outcome_)]() mutable {
                onFinished(outcome);
            },
            Qt::QueuedConnection);
    }

private:
    void handOn() {
        handedOn_ = Clock::now();
        StringList entries = found_.items().takeEntries();
        // A list file of directives alone still gives the list its head.
        if (entries.isEmpty() && entries.head().empty())
            return;
        measure(entries);
        if (outcome_.placed) {
            // Placed by one merge now, while the walk goes on, rather than all at the end.
            outcome_.placed->append(entries);
            entries = StringList();
            count_ = outcome_.placed->count();
        } else {
            count_ += entries.count();
        }
        QMetaObject::invokeMethod(
            receiver_,
            [onFound = onFound_, entries = std::move(entries), count = count_] {
                onFound(entries, count);
            },
            Qt::QueuedConnection);
    }

    void measure(const StringList& entries) {
        const PathSyntax syntax = systemPathSyntax();
        for (const std::string_view entry : entries.texts())
            outcome_.widestName =
                std::max(outcome_.widestName, widths_->width(syntax.namePart(entry)));
    }

    QObject* receiver_;
    PlainEntryList found_;
    ListEditor editor_;
    std::vector<std::string> paths_;
    // The list as the intake started, until its names are measured.
    StringList held_;
    int count_; // the list's, with what was handed on
    QFont font_;
    TextWidths* widths_ = nullptr;
    Found onFound_;
    Finished onFinished_;
    Outcome outcome_;
    Clock::time_point handedOn_ = Clock::now();
    int sinceLook_ = 0;
};

BackgroundIntake::BackgroundIntake(QObject* receiver, const ListEditor& editor, Drop drop,
                                   const StringList& list, const QFont& font, Found onFound,
                                   Finished onFinished) {
    // Kept here too: a thread that cannot start leaves the work to this one.
    const auto work = std::make_shared<Work>(receiver, editor, std::move(drop), list, font,
                                             std::move(onFound), std::move(onFinished));
    try {
        thread_ = std::jthread([work, stop = stop_.get_token()] { work->run(stop); });
    } catch (const std::system_error&) {
        work->run(stop_.get_token());
    }
}
