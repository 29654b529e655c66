// The folder walk with read-ahead. Folders wait in a queue ordered as the walk will reach
// them (depth first, by the place of each folder among its parent's entries, the trees by
// their order), so the readers always take the one that is needed soonest; the walk itself
// reads a folder that no reader has taken yet rather than wait, so it never depends on the
// readers to go on. A folder stays in memory until the walk ends (the queue may still point
// at it), its entries only until the walk is through it.
#include "platform/FolderWalk.h"

#include "platform/FolderListing.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include <queue>

namespace {

struct Folder {
    enum class State { Queued, Reading, Read };

    std::string path; // with the final delimiter
    const Folder* parent = nullptr;
    // The place in the walk: the index of its tree, then the indices of the folder and of
    // each folder above it among their parents' entries, outermost first.
    std::vector<std::uint32_t> place;
    State state = State::Queued;
    std::optional<FolderListing> listing;
    int osError = 0;
    std::exception_ptr failure; // what reading it threw, for the walk to throw
    bool inside = false;        // already inside the walk: a link led back to a folder above
    // One for each folder among the entries, in their order.
    std::vector<std::unique_ptr<Folder>> subfolders;
};

struct LaterInWalk {
    bool operator()(const Folder* a, const Folder* b) const { return a->place > b->place; }
};

} // namespace

class FolderWalk::Walk {
public:
    Walk(const std::vector<std::string>& folders, const PathSyntax& syntax,
         FolderWalkOptions options)
        : syntax_(syntax)
        , options_(std::move(options)) {
        roots_.reserve(folders.size());
        for (const std::string& folder : folders) {
            auto root = std::make_unique<Folder>();
            root->path = folder;
            root->place = {static_cast<std::uint32_t>(roots_.size())};
            queue_.push(root.get());
            roots_.push_back(std::move(root));
        }
        startReaders();
    }

    ~Walk() {
        {
            std::lock_guard lock(mutex_);
            stopped_ = true;
        }
        work_.notify_all();
        // The readers end before the folders they may be reading go.
        for (std::thread& reader : readers_)
            reader.join();
    }

    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

    void walkNext(const FolderWalkSteps& steps) {
        if (next_ < roots_.size())
            visit(*roots_[next_++], steps);
    }

private:
    // As many readers as can be started: a limit on threads or memory leaves fewer, or none,
    // and the walk reads every folder itself then.
    void startReaders() {
        readers_.reserve(static_cast<std::size_t>(std::max(options_.readers, 0)));
        for (int i = 0; i < options_.readers; ++i) {
            try {
                readers_.emplace_back([this] { readAhead(); });
            } catch (const std::system_error&) {
                return;
            } catch (const std::bad_alloc&) {
                return;
            }
        }
    }

    void readAhead() {
        if (options_.readerStarted)
            options_.readerStarted();
        std::unique_lock lock(mutex_);
        for (;;) {
            work_.wait(lock, [&] {
                return stopped_ || (!queue_.empty() && readAhead_ < options_.readAhead);
            });
            if (stopped_)
                return;
            Folder* folder = queue_.top();
            queue_.pop();
            if (folder->state != Folder::State::Queued)
                continue; // the walk read it itself
            read(*folder, lock);
        }
    }

    // Lists `folder`, which the caller has taken from the queue, outside the lock, then
    // queues its subfolders. Called and left with the lock held.
    void read(Folder& folder, std::unique_lock<std::mutex>& lock) {
        folder.state = Folder::State::Reading;
        lock.unlock();
        try {
            folder.listing = listFolder(folder.path, &folder.osError, options_.order);
            if (folder.listing)
                folder.inside = isInsideWalk(folder, folder.listing->id);
            if (folder.listing && !folder.inside)
                addSubfolders(folder);
        } catch (...) {
            folder.listing.reset();
            folder.subfolders.clear();
            folder.failure = std::current_exception();
        }
        lock.lock();
        folder.state = Folder::State::Read;
        if (folder.listing)
            readAhead_ += folder.listing->entries.size();
        queueSubfolders(folder);
        read_.notify_one(); // the walk is the only one that waits for a folder
        // A reader for each new folder, and the others sleep on.
        for (std::size_t i = 0;
             i < folder.subfolders.size() && i < static_cast<std::size_t>(options_.readers); ++i)
            work_.notify_one();
    }

    // A subfolder that finds no room in the queue is read by the walk when it gets there,
    // so no memory is no failure here: a reader has no one to throw to.
    void queueSubfolders(const Folder& folder) {
        try {
            for (const auto& subfolder : folder.subfolders)
                queue_.push(subfolder.get());
        } catch (const std::bad_alloc&) {
        }
    }

    static bool isInsideWalk(const Folder& folder, const FolderId& id) {
        for (const Folder* above = folder.parent; above; above = above->parent) {
            if (above->listing && above->listing->id == id)
                return true;
        }
        return false;
    }

    void addSubfolders(Folder& folder) {
        const FolderListing& listing = *folder.listing;
        for (std::size_t i = 0; i < listing.entries.size(); ++i) {
            if (!listing.entries[i].isFolder)
                continue;
            auto subfolder = std::make_unique<Folder>();
            subfolder->path = folder.path;
            subfolder->path += listing.name(listing.entries[i]);
            subfolder->path += syntax_.separator();
            subfolder->parent = &folder;
            subfolder->place = folder.place;
            subfolder->place.push_back(static_cast<std::uint32_t>(i));
            folder.subfolders.push_back(std::move(subfolder));
        }
    }

    // Waits until `folder` is read, reading it here when no reader has taken it.
    void await(Folder& folder) {
        std::unique_lock lock(mutex_);
        if (folder.state == Folder::State::Queued)
            read(folder, lock);
        read_.wait(lock, [&] { return folder.state == Folder::State::Read; });
    }

    void visit(Folder& folder, const FolderWalkSteps& steps) {
        if (steps.stop.stop_requested())
            return;
        await(folder);
        if (folder.failure)
            std::rethrow_exception(folder.failure);
        if (!folder.listing) {
            if (steps.unreadable)
                steps.unreadable(folder.path, folder.osError);
            return;
        }
        if (!folder.inside) {
            std::string path;
            auto subfolder = folder.subfolders.begin();
            const FolderListing& listing = *folder.listing;
            for (const FolderListing::Entry& entry : listing.entries) {
                if (steps.stop.stop_requested())
                    break;
                if (entry.isFolder) {
                    visit(**subfolder++, steps);
                    continue;
                }
                path = folder.path;
                path += listing.name(entry);
                steps.file(path);
            }
        }
        const std::size_t walked = folder.listing->entries.size();
        folder.listing->clearEntries();
        bool roomAgain = false;
        {
            std::lock_guard lock(mutex_);
            roomAgain =
                readAhead_ >= options_.readAhead && readAhead_ - walked < options_.readAhead;
            readAhead_ -= walked;
        }
        if (roomAgain)
            work_.notify_all();
    }

    PathSyntax syntax_;
    FolderWalkOptions options_;
    std::vector<std::unique_ptr<Folder>> roots_;
    std::size_t next_ = 0; // the tree that the walk comes to next
    std::mutex mutex_;
    std::condition_variable work_; // for the readers: a folder queued, room to read ahead
    std::condition_variable read_; // for the walk: a folder read
    std::priority_queue<Folder*, std::vector<Folder*>, LaterInWalk> queue_;
    std::size_t readAhead_ = 0; // entries read and not yet walked
    bool stopped_ = false;
    std::vector<std::thread> readers_;
};

FolderWalk::FolderWalk(const std::vector<std::string>& folders, const PathSyntax& syntax,
                       FolderWalkOptions options)
    : walk_(std::make_unique<Walk>(folders, syntax, std::move(options))) {}

FolderWalk::~FolderWalk() = default;

void FolderWalk::walkNext(const FolderWalkSteps& steps) {
    walk_->walkNext(steps);
}

void walkFolder(const std::string& folder, const FolderWalkSteps& steps, const PathSyntax& syntax,
                FolderWalkOptions options) {
    FolderWalk({folder}, syntax, std::move(options)).walkNext(steps);
}
