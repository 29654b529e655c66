#pragma once

#include <cstdint>
#include <string>
#include <sys/inotify.h>

// Tells of what happens in a folder as it happens (inotify): by default, of names made in it.
class FolderWatch {
public:
    explicit FolderWatch(const std::string& folder, std::uint32_t events = IN_CREATE | IN_MOVED_TO);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Waits for the next events, for 30 s at most; false when none came.
    bool awaitEvent() const;
    // Waits for `done` to hold, looking again after each event, for 30 s at most each.
    template <typename Done> bool awaitChange(Done done) const {
        while (!done()) {
            if (!awaitEvent())
                return false;
        }
        return true;
    }

private:
    int fd_;
};
