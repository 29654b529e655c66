/*
 * Wraps an inotify descriptor whose events queue from construction on, so none made before the
 * wait is missed.
 */
#include "support/FolderWatch.h"

#include <poll.h>
#include <unistd.h>

FolderWatch::FolderWatch(const std::string& folder, std::uint32_t events)
    : fd_(::inotify_init1(IN_CLOEXEC)) {
    ::inotify_add_watch(fd_, folder.c_str(), events);
}

FolderWatch::~FolderWatch() {
    ::close(fd_);
}

bool FolderWatch::awaitEvent() const {
    pollfd events{fd_, POLLIN, 0};
    if (::poll(&events, 1, 30'000) <= 0)
        return false;
    // One read may take several queued events together.
    char buffer[4096];
    return ::read(fd_, buffer, sizeof buffer) > 0;
}
