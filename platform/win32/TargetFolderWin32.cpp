// The folder copied into, held by its handle.
#include "platform/FolderListing.h"
#include "platform/PathSyntax.h"
#include "platform/TargetFolder.h"
#include "platform/win32/CopyFileWin32.h"
#include "platform/win32/Win32.h"

#include <algorithm>
#include <utility>
#include <vector>

std::optional<TargetFolder> TargetFolder::open(const std::string& path, CopyFailure* failure) {
    // Held open, so that the folder cannot be removed while copies go into it, and known by
    // its identity, so that a path that has come to name another folder is found out.
    const HANDLE handle = openFolder(widePath(path));
    const auto id = handle ? fileIdOf(handle) : std::nullopt;
    if (!id) {
        const DWORD error = ::GetLastError();
        if (handle)
            ::CloseHandle(handle);
        // The folder itself not found is a folder missing, as a path through it would be.
        if (failure)
            *failure = folderFailure(error);
        return std::nullopt;
    }
    return TargetFolder(path, reinterpret_cast<std::intptr_t>(handle), *id);
}

TargetFolder::TargetFolder(TargetFolder&& other) noexcept
    : path_(std::move(other.path_))
    , handle_(std::exchange(other.handle_, -1))
    , id_(other.id_) {}

TargetFolder& TargetFolder::operator=(TargetFolder&& other) noexcept {
    if (this != &other) {
        if (handle_ != -1)
            ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
        path_ = std::move(other.path_);
        handle_ = std::exchange(other.handle_, -1);
        id_ = other.id_;
    }
    return *this;
}

TargetFolder::~TargetFolder() {
    if (handle_ != -1)
        ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

bool TargetFolder::isStillThere() const {
    const Handle folder(openFolder(widePath(path_)));
    return folder && fileIdOf(folder.get()) == id_;
}

// Windows makes files by path alone, short of its native calls: the copy goes to the
// folder's path, which isStillThere has vouched for since the last copy.
CopyResult TargetFolder::copy(const std::string& source, std::string_view name,
                              std::stop_token stop, const CopyPace& pace) const {
    return copyByPath(source, systemPathSyntax().withTrailingDelimiter(path_) + std::string(name),
                      std::move(stop), pace);
}

std::optional<CopyFailure> TargetFolder::flush() const {
    // Windows writes a whole volume out only for an administrator: each copy was written out
    // as it was made (copyByPath), and a list saved into the folder as it was saved.
    return std::nullopt;
}

namespace {

// Reads up to `size` bytes, as many as there are: fewer only at the end. -1 on an error.
long long readFully(HANDLE file, char* into, DWORD size) {
    DWORD done = 0;
    while (done < size) {
        DWORD got = 0;
        if (!::ReadFile(file, into + done, size - done, &got, nullptr))
            return -1;
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

} // namespace

std::optional<CopyFailure> TargetFolder::verify(std::string_view name,
                                                const std::string& source) const {
    // The copy unbuffered, past what memory holds of it, from the device.
    const auto open = [](const std::string& path, DWORD flags) {
        return Handle(::CreateFileW(widePath(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN | flags, nullptr));
    };
    const Handle copy = open(systemPathSyntax().withTrailingDelimiter(path_) + std::string(name),
                             FILE_FLAG_NO_BUFFERING);
    const Handle original = open(source, 0);
    if (!copy || !original)
        return CopyFailure{CopyCause::Other, static_cast<int>(::GetLastError())};
    // Small buffers on the stack, aligned to any sector as unbuffered reads want them: two
    // new ones of 1 MiB for each file cost more than reading back a song does.
    constexpr DWORD chunk = 64 * 1024;
    alignas(4096) char theirs[chunk];
    alignas(4096) char ours[chunk];
    for (;;) {
        const long long got = readFully(copy.get(), theirs, chunk);
        const long long expected = readFully(original.get(), ours, chunk);
        if (got < 0 || expected < 0)
            return CopyFailure{CopyCause::Other, static_cast<int>(::GetLastError())};
        if (got != expected || !std::equal(theirs, theirs + got, ours))
            return CopyFailure{CopyCause::CopyDiffers, 0};
        if (got < chunk)
            return std::nullopt;
    }
}

TargetFileSystem TargetFolder::fileSystem() const {
    // Every Windows file system takes names as Windows does, case ignored.
    TargetFileSystem system;
    system.windowsNames = system.ignoresCase = true;
    wchar_t type[MAX_PATH + 1] = {};
    if (::GetVolumeInformationByHandleW(reinterpret_cast<HANDLE>(handle_), nullptr, 0, nullptr,
                                        nullptr, nullptr, type, MAX_PATH + 1))
        system.type = ansiText(type);
    if (system.type == "FAT" || system.type == "FAT32")
        system.largestFile = 0xFFFFFFFF;
    const std::wstring folder = widePath(path_);
    ULARGE_INTEGER available;
    if (::GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr))
        system.freeBytes = available.QuadPart;
    wchar_t root[MAX_PATH + 1] = {};
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
    if (::GetVolumePathNameW(folder.c_str(), root, MAX_PATH + 1) &&
        ::GetDiskFreeSpaceW(root, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters))
        system.allocationUnit = std::uint64_t{sectorsPerCluster} * bytesPerSector;
    // Sticks and cards, and the FAT family, which is one in practice; not an NTFS disk.
    system.removable = ::GetDriveTypeW(root) == DRIVE_REMOVABLE ||
                       system.largestFile != UINT64_MAX || system.type == "exFAT";
    return system;
}

std::optional<std::vector<std::string>> TargetFolder::names() const {
    const std::optional<FolderListing> listing = listFolder(path_);
    if (!listing)
        return std::nullopt;
    std::vector<std::string> names;
    for (const FolderListing::Entry& entry : listing->entries)
        names.emplace_back(listing->name(entry));
    return names;
}

std::optional<FileFacts> TargetFolder::factsOf(std::string_view name) const {
    return fileFacts(systemPathSyntax().withTrailingDelimiter(path_) + std::string(name));
}

bool TargetFolder::removeCopy(std::string_view name) const {
    return ::DeleteFileW(
        widePath(systemPathSyntax().withTrailingDelimiter(path_) + std::string(name)).c_str());
}

bool mayMeanDeviceFull(const CopyFailure& failure) {
    // Windows tells every volume's free space; a full one says so itself.
    return failure.cause == CopyCause::DiskFull;
}

Leftovers TargetFolder::removeLeftovers() const {
    // Windows' temporary names tell no process: one left behind cannot be told from one that
    // a running copy holds.
    return {};
}

UnfinishedCopy TargetFolder::unfinishedCopyOf(std::string_view) const {
    // Windows renames without replacing on every file system: a copy claims no name first,
    // and has its file's time before it has its name.
    return UnfinishedCopy::None;
}
