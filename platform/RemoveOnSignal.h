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
    // `name` in the folder open as `folder` (a POSIX descriptor): removed from that folder
    // even when its path has come to name another one (a stick pulled out).
    RemoveOnSignal(int folder, std::string name);
    ~RemoveOnSignal();
    RemoveOnSignal(const RemoveOnSignal&) = delete;
    RemoveOnSignal& operator=(const RemoveOnSignal&) = delete;

    const std::string& path() const { return path_; }
    // The folder that path() is relative to, or noFolder.
    int folder() const { return folder_; }
    static constexpr int noFolder = -1;

private:
    std::string path_;
    int folder_ = noFolder;
    int slot_ = -1;
};
