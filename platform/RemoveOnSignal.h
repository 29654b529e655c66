#pragma once

#include <atomic>
#include <string>

// A file name that is removed if SIGINT, SIGTERM, SIGHUP or SIGQUIT ends the process while
// the guard lives, so that Ctrl-C, Ctrl-\, a kill or a closed terminal leaves no temporary
// file of a save or a copy behind. The guard never removes the name itself: when it ends, the name
// is its owner's again, to remove or to keep as the file's final place. Signals that the process
// ignores stay ignored.
class RemoveOnSignal {
public:
    explicit RemoveOnSignal(std::string path);
    // `name` in the folder open as `folder` (a POSIX descriptor): removed from that folder
    // even when its path has come to name another one (a stick pulled out).
    RemoveOnSignal(int folder, std::string name);
    // `name` in `folder`, which is about to be made exclusively and is guarded from arm() on:
    // when the make fails, the name is another program's, never to be removed. Taking the
    // guard's place beforehand leaves only an instant unguarded once the name is made.
    struct Unarmed {};
    RemoveOnSignal(int folder, std::string name, Unarmed);
    void arm() { armed_ = true; }
    bool armed() const { return armed_; }
    ~RemoveOnSignal();
    RemoveOnSignal(const RemoveOnSignal&) = delete;
    RemoveOnSignal& operator=(const RemoveOnSignal&) = delete;

    const std::string& path() const { return path_; }
    // The folder that path() is relative to, or noFolder.
    int folder() const { return folder_; }
    static constexpr int noFolder = -1;

private:
    RemoveOnSignal(int folder, std::string name, bool armed);

    std::string path_;
    int folder_ = noFolder;
    std::atomic<bool> armed_;
    int slot_ = -1;
};

// Holds ending signals back from the calling thread for its scope, so that a name made and
// armed within it is one step to them: a signal comes before the name is made, or after it
// is armed. Where the process has other threads, one of them may still take the signal.
class EndingSignalsHeld {
public:
    EndingSignalsHeld();
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;
};
