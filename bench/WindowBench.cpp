// Times the main window on a large folder, without a display:
//
//     window-bench [--paints N] [--pages N] [--no-scroll] FOLDER
//
// Drops FOLDER on an empty list under the "all files" filter, once unsorted and once in
// sorted mode, through the handler that a real drop runs; then, with the entries in the
// list and icons on, paints the viewport N times (default 200) in place and N times after
// jumps through the list, and scrolls from the top a page at a time, painting each page,
// to the bottom or for N pages (--pages). Prints one "name value" line a figure, for
// bench/window-drop to read.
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
#include <vector>

#include <QScrollBar>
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

} // namespace

int main(int argc, char* argv[]) {
    Application::preferOffscreenPlatform();
    Application application(argc, argv);
    Application::setTitle(QStringLiteral("Kandrel"));

    int paints = 200;
    int maxPages = -1; // to the bottom
    bool scroll = true;
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--paints") == 0 && i + 1 < argc)
            paints = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--pages") == 0 && i + 1 < argc)
            maxPages = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--no-scroll") == 0)
            scroll = false;
        else
            folder = argv[i];
    }
    if (folder.empty()) {
        std::fprintf(stderr, "usage: window-bench [--paints N] [--pages N] [--no-scroll] FOLDER\n");
        return 2;
    }

    TForm1 form;
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    form.show();
    // Painting needs the window exposed, which the platform tells through the event loop.
    while (!form.windowHandle()->isExposed())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);

    timeDrop(form, folder, false, "drop_unsorted");
    timeDrop(form, folder, true, "drop_sorted");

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
