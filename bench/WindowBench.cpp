// Times the main window on a large folder, without a display:
//
//     window-bench [--sorted] [--paints N] [--pages N] [--no-scroll] FOLDER
//
// Drops FOLDER on an empty list under the "all files" filter (in sorted mode with --sorted)
// through the handler that a real drop runs, timed until its intake has ended; then, with the
// entries in the list and icons on, paints the viewport N times (default 200) in place and N times
// after jumps through the list, and scrolls from the top a page at a time, painting each page, to
// the bottom or for N pages (--pages). Prints one "name value" line a figure, for bench/window-drop
// to read.
//
//     window-bench --serve
//
// Shows the window on the platform that the environment chooses (a display, for the repaint
// probe) and takes commands on standard input, a line each, answering each on standard
// output: "geometry" gives "geometry X Y WIDTH HEIGHT", the list's viewport on the screen;
// "clear" and "sorted 0" or "sorted 1" give "ok"; "drop" with paths after it, each after a
// tab, drops them and gives "dropped MILLISECONDS ENTRIES UPDATES" once the intake has ended
// and the view has laid the list out: the time from the drop to its last entry, the entries
// in the list, and how often the count changed meanwhile; "quit" ends it.
#include "app/TForm1.h"
#include "gui/Application.h"
#include "ui_TForm1.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>

#include <QLabel>
#include <QScrollBar>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// CPU time of this process: on a loaded machine the wall time says more about the
// neighbours than about the window.
double cpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void report(const char* name, double value) {
    std::printf("%s %.3f\n", name, value);
}

// Drops `folder` on an emptied list; reports the handler's time and that of the work it
// leaves to the event loop (the view's layout), which the user waits for as well.
void timeDrop(TForm1& form, const std::string& folder, bool sorted, const char* name) {
    Ui::TForm1& ui = form.controls();
    ui.FIListBox1->items().clear();
    ui.FIListBox1->setSorted(sorted);
    QApplication::processEvents();
    ui.masklist->setCurrentIndex(0);

    const double cpuStart = cpuMilliseconds();
    const auto start = Clock::now();
    form.WMDropFiles({folder});
    while (form.isTakingIn())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double handler = millisecondsSince(start);
    const double cpu = cpuMilliseconds() - cpuStart;
    const auto settleStart = Clock::now();
    QApplication::processEvents();
    const double settle = millisecondsSince(settleStart);

    std::printf("%s_entries %d\n", name, ui.FIListBox1->items().count());
    report((std::string(name) + "_ms").c_str(), handler);
    report((std::string(name) + "_cpu_ms").c_str(), cpu);
    report((std::string(name) + "_settle_ms").c_str(), settle);
}

// Answers the commands of bench/window-drop (see the top of this file).
class Server : public QObject {
public:
    explicit Server(TForm1& form)
        : form_(form)
        , input_(STDIN_FILENO, QSocketNotifier::Read) {
        connect(&input_, &QSocketNotifier::activated, this, &Server::read);
        // The end of an intake is looked for this often, and the count with it.
        watch_.setInterval(2);
        connect(&watch_, &QTimer::timeout, this, &Server::watch);
    }

private:
    void read() {
        char bytes[65536];
        const ssize_t got = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (got <= 0) {
            QApplication::quit();
            return;
        }
        pending_.append(bytes, static_cast<std::size_t>(got));
        for (std::size_t end; (end = pending_.find('\n')) != std::string::npos;) {
            const std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            run(line);
        }
    }

    void run(const std::string& line) {
        Ui::TForm1& ui = form_.controls();
        std::vector<std::string> words;
        for (std::size_t start = 0;;) {
            const std::size_t tab = line.find_first_of(" \t", start);
            words.push_back(line.substr(start, tab - start));
            if (tab == std::string::npos)
                break;
            start = tab + 1;
        }
        if (words[0] == "geometry") {
            QWidget& viewport = *ui.FIListBox1->viewport();
            const QPoint at = viewport.mapToGlobal(QPoint(0, 0));
            answer("geometry " + std::to_string(at.x()) + " " + std::to_string(at.y()) + " " +
                   std::to_string(viewport.width()) + " " + std::to_string(viewport.height()));
        } else if (words[0] == "clear") {
            ui.BitBtn5->click();
            answer("ok");
        } else if (words[0] == "sorted" && words.size() == 2) {
            ui.FIListBox1->setSorted(words[1] == "1");
            answer("ok");
        } else if (words[0] == "drop") {
            ui.masklist->setCurrentIndex(0);
            count_ = ui.Label1->text();
            updates_ = 0;
            start_ = Clock::now();
            // Paths hold blanks: they come after tabs.
            std::vector<std::string> paths;
            for (std::size_t start = line.find('\t'); start != std::string::npos;) {
                const std::size_t tab = line.find('\t', start + 1);
                paths.push_back(line.substr(start + 1, tab - start - 1));
                start = tab;
            }
            form_.WMDropFiles(paths);
            watch_.start();
        } else if (words[0] == "quit") {
            QApplication::quit();
        } else {
            answer("unknown " + line);
        }
    }

    void watch() {
        const QString count = form_.controls().Label1->text();
        if (count != count_) {
            count_ = count;
            ++updates_;
        }
        if (form_.isTakingIn())
            return;
        watch_.stop();
        // The view lays the list out anew after the last entries, which the user waits for
        // as well.
        QApplication::processEvents();
        char figures[100];
        std::snprintf(figures, sizeof figures, "dropped %.3f %d %d", millisecondsSince(start_),
                      form_.controls().FIListBox1->items().count(), updates_);
        answer(figures);
    }

    static void answer(const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }

    TForm1& form_;
    QSocketNotifier input_;
    QTimer watch_;
    std::string pending_;
    Clock::time_point start_;
    QString count_;
    int updates_ = 0;
};

} // namespace

int main(int argc, char* argv[]) {
    if (argc == 2 && std::strcmp(argv[1], "--serve") == 0) {
        Application application(argc, argv);
        Application::setTitle(QStringLiteral("Kandrel"));
        TForm1 form;
        form.setAttribute(Qt::WA_DeleteOnClose, false);
        form.show();
        while (!form.windowHandle()->isExposed())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        Server server(form);
        return QApplication::exec();
    }

    Application::preferOffscreenPlatform();
    Application application(argc, argv);
    Application::setTitle(QStringLiteral("Kandrel"));

    int paints = 200;
    int maxPages = -1; // to the bottom
    bool scroll = true;
    bool sorted = false;
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--paints") == 0 && i + 1 < argc)
            paints = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--pages") == 0 && i + 1 < argc)
            maxPages = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--no-scroll") == 0)
            scroll = false;
        else if (std::strcmp(argv[i], "--sorted") == 0)
            sorted = true;
        else
            folder = argv[i];
    }
    if (folder.empty()) {
        std::fprintf(
            stderr,
            "usage: window-bench [--sorted] [--paints N] [--pages N] [--no-scroll] FOLDER\n");
        return 2;
    }

    TForm1 form;
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    form.show();
    // Painting needs the window exposed, which the platform tells through the event loop.
    while (!form.windowHandle()->isExposed())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);

    timeDrop(form, folder, sorted, sorted ? "drop_sorted" : "drop_unsorted");

    TFIListBox& listBox = *form.controls().FIListBox1;
    QWidget& viewport = *listBox.viewport();
    QScrollBar& scrollBar = *listBox.verticalScrollBar();
    std::printf("icons %d\n", listBox.ShowIcon() ? 1 : 0);
    std::printf("viewport_rows %d\n",
                (viewport.height() + listBox.itemHeight() - 1) / listBox.itemHeight());

    scrollBar.setValue(0);
    QApplication::processEvents();
    std::vector<double> times;
    for (int i = 0; i < paints; ++i) {
        const auto start = Clock::now();
        viewport.repaint();
        times.push_back(millisecondsSince(start));
    }
    report("paint_viewport_ms", median(times));

    // Rows not painted before cost more (their icons' types, new glyphs): jumps spread over
    // the list, each timed from the scroll to the end of the paint.
    times.clear();
    for (int i = 1; i <= paints; ++i) {
        const int top = static_cast<int>(static_cast<long long>(scrollBar.maximum()) * i / paints);
        const auto start = Clock::now();
        scrollBar.setValue(top);
        viewport.repaint();
        times.push_back(millisecondsSince(start));
        QApplication::processEvents();
    }
    report("paint_after_jump_ms", median(times));

    if (scroll) {
        scrollBar.setValue(0);
        QApplication::processEvents();
        int pages = 0;
        const auto start = Clock::now();
        while (scrollBar.value() < scrollBar.maximum() && pages != maxPages) {
            scrollBar.triggerAction(QAbstractSlider::SliderPageStepAdd);
            viewport.repaint();
            QApplication::processEvents();
            ++pages;
        }
        const double total = millisecondsSince(start);
        std::printf("scroll_pages %d\n", pages);
        report("scroll_total_ms", total);
        report("scroll_page_ms", pages ? total / pages : 0);
    }
    return 0;
}
