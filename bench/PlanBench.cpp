// Times the plan of a copy, the work done before a transfer's first byte:
//
//     plan-bench [--runs N] LIST FOLDER
//
// Reads LIST as kandrel-cli reads a list file given to it, then plans the copy of its entries
// into FOLDER as kandrel-cli --copy-to does, once unmeasured and N times more (default 7);
// each time also plans it again for a choice made (as the window does once the user has
// chosen what to do with the names the folder cannot take), and, for reference, looks up
// every entry's file on its own, one after another. Prints one "name value" line a figure,
// for bench/plan to read: the entries, the files planned, those to copy and those that await
// the user's choice; the time of the list's reading and the median times of a plan, of a
// plan again and of the lookups, in milliseconds.
#include "list/FileFilter.h"
#include "list/ListEditor.h"
#include "list/ListLine.h"
#include "list/TransferPlan.h"
#include "platform/EntryList.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Looks up the file of each entry that names one, as the plan does, on this thread alone.
void lookUpEach(const StringList& entries) {
    const PathSyntax& syntax = systemPathSyntax();
    std::string path;
    for (const std::string_view entry : entries.texts()) {
        const ListLine kind = listLineKind(entry, syntax);
        if (kind == ListLine::Comment || kind == ListLine::Blank)
            continue;
        path.assign(entry);
        fileFacts(path);
    }
}

int usage() {
    std::fputs("usage: plan-bench [--runs N] LIST FOLDER\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> paths;
    int runs = 7;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--runs" && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else if (argument.starts_with("-"))
            return usage();
        else
            paths.emplace_back(argument);
    }
    if (paths.size() != 2 || runs < 1)
        return usage();

    PlainEntryList entries;
    ListEditor editor(entries);
    editor.SetMask(filterMask(FileFilter::All));
    const auto readStart = Clock::now();
    editor.AddDropped({paths[0]});
    const double read = millisecondsSince(readStart);

    const std::optional<TargetFolder> folder = TargetFolder::open(paths[1]);
    if (!folder) {
        std::fprintf(stderr, "plan-bench: %s cannot be opened\n", paths[1].c_str());
        return 1;
    }
    std::vector<double> plans, replans, lookups;
    TransferPlan plan;
    for (int run = 0; run <= runs; ++run) {
        auto start = Clock::now();
        TransferPlan made = planTransfer(entries.items(), *folder);
        const double planned = millisecondsSince(start);

        TransferPlan copy = made;
        start = Clock::now();
        TransferRequest replacing;
        replacing.names = NameChoice::Replace;
        const TransferPlan again = replan(std::move(copy), *folder, replacing);
        const double replanned = millisecondsSince(start);

        start = Clock::now();
        lookUpEach(entries.items());
        const double lookedUp = millisecondsSince(start);
        if (run > 0) {
            plans.push_back(planned);
            replans.push_back(replanned);
            lookups.push_back(lookedUp);
        }
        plan = std::move(made);
    }
    const auto copies =
        std::count_if(plan.files.begin(), plan.files.end(),
                      [](const PlannedFile& file) { return file.fate == PlannedFile::Fate::Copy; });
    std::printf("entries %d\n", entries.items().count());
    std::printf("files %zu\n", plan.files.size());
    std::printf("copies %td\n", copies);
    std::printf("problems %zu\n", plan.problems().size());
    std::printf("read %.3f\n", read);
    std::printf("plan %.3f\n", median(plans));
    std::printf("replan %.3f\n", median(replans));
    std::printf("lookups %.3f\n", median(lookups));
    return 0;
}
