#pragma once

#include <string>

// A file name that is removed if SIGINT, SIGTERM or SIGHUP ends the process while the guard
// lives, so that Ctrl-C, a kill or a closed terminal leaves no temporary file of a save or
// a copy behind. The guard never removes the name itself: when it ends, the name is its
// owner's again, to remove or to keep as the file's final place. Signals that the process
// ignores stay ignored.
class RemoveOnSignal {
public:
    explicit RemoveOnSignal(std::string path);
    ~RemoveOnSignal();
    RemoveOnSignal(const RemoveOnSignal&) = delete;
    RemoveOnSignal& operator=(const RemoveOnSignal&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
    int slot_ = -1;
};
