// A preloaded library that counts the file-system calls a program makes on some paths and
// makes one of them fail, so that tests can check what a save or a copy leaves behind when
// any of its calls goes wrong. Set by the environment (see FaultInjection.h):
//   KANDREL_FAULT_PATHS  paths, ":"-separated; a call counts when it names a path below
//                        one of them, or works on a descriptor opened so
//   KANDREL_FAULT_CALL   the number of the counted call that fails (1 is the first)
//   KANDREL_FAULT_ERRNO  its error (EIO when unset)
//   KANDREL_FAULT_SIGNAL when not 0, that call raises this signal before it is made, in
//                        place of failing: SIGKILL ends the program just there
//   KANDREL_FAULT_LOG    a file that gets one line per counted call: its number and name
//   KANDREL_FAULT_NO_TMPFILE  when set, opening an unnamed file (O_TMPFILE) on a watched
//                        path fails with EOPNOTSUPP, uncounted, as on FAT
//   KANDREL_FAULT_CORRUPT_READS  when set, every read of a watched descriptor comes back
//                        with its first byte changed, as from a device that lost a bit
// Calls are not forwarded when they fail, except close, which releases the descriptor as
// Linux does whatever close reports.
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Descriptors numbered 4096 and above are never watched: setWatched() ignores them and isWatched()
// gives false.
constexpr int maxDescriptors = 4096;
// One flag per descriptor number, false at the start. A number is reused after a close, so a flag
// must be cleared or rewritten whenever its descriptor changes hands.
std::array<std::atomic<bool>, maxDescriptors> watchedDescriptors;
// One count for the watched calls of all threads. A forked child goes on from its copy of the
// number; a program started by exec begins again at 0.
std::atomic<int> counted{0};

// RTLD_NEXT finds the definition that comes after this library's own, normally the C library's. A
// plain call by name would come back to the wrapper. Callers keep the result in a static, so each
// looks it up once.
template <typename Function> Function real(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// Compares text only, without resolving links or "..", and takes absolute paths alone;
// isWatchedAt() completes relative ones first.
bool isWatchedPath(const char* path) {
    const char* paths = std::getenv("KANDREL_FAULT_PATHS");
    if (!paths || !path || path[0] != '/')
        return false;
    for (const char* start = paths; *start;) {
        const char* end = std::strchr(start, ':');
        const std::size_t length = end ? static_cast<std::size_t>(end - start) : std::strlen(start);
        // The match must end at a path element: with "/a/b" watched, "/a/b" and "/a/b/x" count but
        // "/a/bc" does not, as its next character is "c". An entry that ends in "/" already holds
        // the boundary. Empty entries, as in "/a::/b", match nothing.
        if (length > 0 && std::strncmp(path, start, length) == 0 &&
            (path[length] == '\0' || path[length] == '/' || start[length - 1] == '/'))
            return true;
        if (!end)
            break;
        start = end + 1;
    }
    return false;
}

bool isWatched(int fd) {
    return fd >= 0 && fd < maxDescriptors && watchedDescriptors[static_cast<std::size_t>(fd)];
}

void setWatched(int fd, bool watched) {
    if (fd >= 0 && fd < maxDescriptors)
        watchedDescriptors[static_cast<std::size_t>(fd)] = watched;
}

// "/proc/self/fd/N", the way a file without a name is linked in.
bool isWatchedDescriptorPath(const char* path) {
    // For "/proc/self/fd/7" the number after the prefix is 7, so the path counts when descriptor 7
    // is watched.
    constexpr std::string_view prefix = "/proc/self/fd/";
    return path && std::strncmp(path, prefix.data(), prefix.size()) == 0 &&
           isWatched(std::atoi(path + prefix.size()));
}

// Decides for a path as the *at calls take it. The /proc form is tried first, since it is absolute
// too and would otherwise be compared with the watched paths and missed.
bool isWatchedAt(int dirfd, const char* path) {
    if (isWatchedDescriptorPath(path))
        return true;
    if (path && path[0] == '/')
        return isWatchedPath(path);
    // A path relative to the working folder is completed before it is compared: "a/f" in "/t"
    // becomes "/t/a/f".
    if (dirfd == AT_FDCWD) {
        char folder[4096];
        if (!path || !::getcwd(folder, sizeof folder))
            return false;
        std::string full = std::string(folder) + "/" + path;
        return isWatchedPath(full.c_str());
    }
    // Relative to an open folder, or with no path at all as utimensat() allows, the descriptor's
    // own flag decides: what lies below a watched folder is watched.
    return isWatched(dirfd);
}

void log(int number, const char* name) {
    const char* file = std::getenv("KANDREL_FAULT_LOG");
    if (!file)
        return;
    // The real functions keep the log's own calls from being counted, failed or logged in turn,
    // even when the log lies below a watched path.
    static const auto open = real<int (*)(const char*, int, ...)>("open");
    static const auto write = real<ssize_t (*)(int, const void*, size_t)>("write");
    static const auto close = real<int (*)(int)>("close");
    // Opened anew for each line and in append mode, so lines from several threads or processes
    // each go to the end. A line reads "3 fsync".
    const int fd = open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    char line[128];
    const int length = std::snprintf(line, sizeof line, "%d %s\n", number, name);
    write(fd, line, static_cast<size_t>(length));
    close(fd);
}

// The variable holds a number, such as "28" for ENOSPC on Linux; atoi() would turn a name into 0.
int injectedError() {
    const char* error = std::getenv("KANDREL_FAULT_ERRNO");
    return error ? std::atoi(error) : EIO;
}

// Counts a watched call; true when it is the one to fail, with errno set.
bool failsNow(bool watched, const char* name) {
    if (!watched)
        return false;
    // Counted and logged even when no call is set to fail, so a run with the log alone shows which
    // numbers there are to choose from.
    const int number = ++counted;
    log(number, name);
    const char* failing = std::getenv("KANDREL_FAULT_CALL");
    // Equality makes a single call fail: with 3 set, calls 1 and 2 go through, and so do 4 and
    // later.
    if (!failing || std::atoi(failing) != number)
        return false;
    // A signal that does not end the process, because it is handled or ignored, lets the call go
    // ahead as usual. "0" counts as no signal, and the call fails instead.
    if (const char* signal = std::getenv("KANDREL_FAULT_SIGNAL"); signal && std::atoi(signal)) {
        ::raise(std::atoi(signal));
        return false;
    }
    errno = injectedError();
    return true;
}

// The one way in for the open family: decide whether the path is watched, fail or open, then pass
// the flag on to the new descriptor, by which later reads, writes and the close are recognised.
int openedAt(int dirfd, const char* path, int flags, mode_t mode, const char* name,
             int (*open)(int, const char*, int, ...)) {
    const bool watched = isWatchedAt(dirfd, path);
    // O_TMPFILE contains the O_DIRECTORY bit, so all its bits must be compared; a test for any of
    // them would also catch a plain open of a folder. This comes before failsNow(), which keeps
    // the refusal out of the count.
    if (watched && (flags & O_TMPFILE) == O_TMPFILE && std::getenv("KANDREL_FAULT_NO_TMPFILE")) {
        errno = EOPNOTSUPP;
        return -1;
    }
    if (failsNow(watched, name))
        return -1;
    const int fd = open(dirfd, path, flags, mode);
    // Written for unwatched files too, which clears a flag left over from an earlier file of the
    // same number. A failed open gives -1, which setWatched() ignores.
    setWatched(fd, watched);
    return fd;
}

// The caller passes a mode only when the flags can create a file. Reading one that was not passed
// is undefined, so 0 stands in for it.
mode_t modeOf(int flags, va_list arguments) {
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
}

// Serves open() as well: openat() with AT_FDCWD resolves a path just as open() does. The local
// openat hides the wrapper of that name below.
int realOpenAt(int dirfd, const char* path, int flags, ...) {
    static const auto openat = real<int (*)(int, const char*, int, ...)>("openat");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return openat(dirfd, path, flags, mode);
}

} // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return openedAt(AT_FDCWD, path, flags, mode, "open", realOpenAt);
}

// Logged as "open" like the plain form, so the log reads the same whichever of the two a program
// was built to call.
int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return openedAt(AT_FDCWD, path, flags, mode, "open", realOpenAt);
}

int openat(int dirfd, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return openedAt(dirfd, path, flags, mode, "openat", realOpenAt);
}

int openat64(int dirfd, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return openedAt(dirfd, path, flags, mode, "openat", realOpenAt);
}

// glibc's fortified headers call this form, and __openat_2, for an open without a mode argument,
// so there is none to read.
int __open_2(const char* path, int flags) {
    return openedAt(AT_FDCWD, path, flags, 0, "open", realOpenAt);
}

int __openat_2(int dirfd, const char* path, int flags) {
    return openedAt(dirfd, path, flags, 0, "openat", realOpenAt);
}

int creat(const char* path, mode_t mode) {
    // creat() is defined as an open with these three flags.
    return openedAt(AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC, mode, "creat", realOpenAt);
}

// The temporary-file makers open inside the C library, where no preloaded open is seen.
int mkostemp(char* pattern, int flags) {
    static const auto make = real<int (*)(char*, int)>("mkostemp");
    // Asked before the file is made, while the pattern still ends in its X's; the folder part,
    // which decides for a watched folder, stays the same.
    const bool watched = isWatchedAt(AT_FDCWD, pattern);
    if (failsNow(watched, "mkostemp"))
        return -1;
    const int fd = make(pattern, flags);
    setWatched(fd, watched);
    return fd;
}

int mkstemp(char* pattern) {
    // Goes through the wrapper above, so it is counted once, under the name mkostemp.
    return mkostemp(pattern, 0);
}

int close(int fd) {
    static const auto close = real<int (*)(int)>("close");
    const bool watched = isWatched(fd);
    // Cleared before the real close: once that frees the number, another thread may be given it,
    // and clearing late would wipe the new file's flag.
    setWatched(fd, false);
    const bool fails = failsNow(watched, "close");
    const int result = close(fd);
    if (fails) {
        // Set again, because the real close just made may have changed errno since failsNow() set
        // it.
        errno = injectedError();
        return -1;
    }
    return result;
}

// closedir closes the folder's descriptor inside the C library, past close above: its number,
// taken next for another file, would stay watched.
int closedir(DIR* folder) {
    static const auto closedir = real<int (*)(DIR*)>("closedir");
    // The descriptor must be asked for first, as closedir() frees the folder object. The call
    // itself is not counted.
    setWatched(::dirfd(folder), false);
    return closedir(folder);
}

// Defines a wrapper for a call that works on a descriptor; its name serves both to find the real
// function and as the name in the log. The parameter and argument lists come in parentheses so
// that their commas do not split them, and `fd` may be any expression over the parameters.
#define KANDREL_FD_CALL(result, name, parameters, arguments, fd)                                   \
    result name parameters {                                                                       \
        static const auto call = real<result(*) parameters>(#name);                                \
        if (failsNow(isWatched(fd), #name))                                                        \
            return -1;                                                                             \
        return call arguments;                                                                     \
    }

// A read that comes back changed, where the environment asks for it.
ssize_t corrupted(ssize_t got, int fd, void* buffer) {
    // Looked up once, at the first read, so a later change of the variable has no effect; the
    // variables for failing are read at each call.
    static const bool corrupt = std::getenv("KANDREL_FAULT_CORRUPT_READS") != nullptr;
    // Flips the lowest bit: "A" (0x41) comes back as "@" (0x40), with the length unchanged. It
    // happens once per call, so a file read in two pieces has two bytes changed. The end of a file
    // (0) and an error (-1) pass through untouched.
    if (corrupt && got > 0 && isWatched(fd))
        static_cast<unsigned char*>(buffer)[0] ^= 0x01;
    return got;
}

// Written out rather than made by the macro, as are the two below, because the result has to pass
// through corrupted().
ssize_t read(int fd, void* buffer, size_t size) {
    static const auto call = real<ssize_t (*)(int, void*, size_t)>("read");
    if (failsNow(isWatched(fd), "read"))
        return -1;
    return corrupted(call(fd, buffer, size), fd, buffer);
}

ssize_t pread(int fd, void* buffer, size_t size, off_t at) {
    static const auto call = real<ssize_t (*)(int, void*, size_t, off_t)>("pread");
    if (failsNow(isWatched(fd), "pread"))
        return -1;
    return corrupted(call(fd, buffer, size, at), fd, buffer);
}

ssize_t pread64(int fd, void* buffer, size_t size, off_t at) {
    static const auto call = real<ssize_t (*)(int, void*, size_t, off_t)>("pread64");
    if (failsNow(isWatched(fd), "pread64"))
        return -1;
    return corrupted(call(fd, buffer, size, at), fd, buffer);
}

// Calls with two descriptors or two paths count once when either is watched: a copy from a watched
// file to an unwatched one is still one call. copy_file_range and sendfile hand over unchanged
// bytes, as they do not pass through corrupted(). In fstatat and statx further down, an empty path
// means the descriptor itself, so its flag is asked directly.
KANDREL_FD_CALL(ssize_t, write, (int fd, const void* buffer, size_t size), (fd, buffer, size), fd)
KANDREL_FD_CALL(ssize_t, pwrite, (int fd, const void* buffer, size_t size, off_t at),
                (fd, buffer, size, at), fd)
KANDREL_FD_CALL(ssize_t, pwrite64, (int fd, const void* buffer, size_t size, off_t at),
                (fd, buffer, size, at), fd)
KANDREL_FD_CALL(int, fsync, (int fd), (fd), fd)
KANDREL_FD_CALL(int, fdatasync, (int fd), (fd), fd)
KANDREL_FD_CALL(int, syncfs, (int fd), (fd), fd)
KANDREL_FD_CALL(int, sync_file_range, (int fd, off_t at, off_t size, unsigned flags),
                (fd, at, size, flags), fd)
KANDREL_FD_CALL(int, ftruncate, (int fd, off_t size), (fd, size), fd)
KANDREL_FD_CALL(int, fchmod, (int fd, mode_t mode), (fd, mode), fd)
KANDREL_FD_CALL(int, fchown, (int fd, uid_t owner, gid_t group), (fd, owner, group), fd)
KANDREL_FD_CALL(int, futimens, (int fd, const struct timespec times[2]), (fd, times), fd)
KANDREL_FD_CALL(int, fstat, (int fd, struct stat* info), (fd, info), fd)
KANDREL_FD_CALL(int, fstat64, (int fd, struct stat64* info), (fd, info), fd)
KANDREL_FD_CALL(off_t, lseek, (int fd, off_t offset, int whence), (fd, offset, whence), fd)
KANDREL_FD_CALL(off_t, lseek64, (int fd, off_t offset, int whence), (fd, offset, whence), fd)
KANDREL_FD_CALL(int, fallocate, (int fd, int mode, off_t at, off_t size), (fd, mode, at, size), fd)
KANDREL_FD_CALL(ssize_t, copy_file_range,
                (int in, off_t* inAt, int out, off_t* outAt, size_t size, unsigned flags),
                (in, inAt, out, outAt, size, flags), isWatched(in) ? in : out)
KANDREL_FD_CALL(ssize_t, sendfile, (int out, int in, off_t* at, size_t size), (out, in, at, size),
                isWatched(in) ? in : out)
KANDREL_FD_CALL(ssize_t, sendfile64, (int out, int in, off_t* at, size_t size), (out, in, at, size),
                isWatched(in) ? in : out)

#define KANDREL_PATH_CALL(result, name, parameters, arguments, watched)                            \
    result name parameters {                                                                       \
        static const auto call = real<result(*) parameters>(#name);                                \
        if (failsNow(watched, #name))                                                              \
            return -1;                                                                             \
        return call arguments;                                                                     \
    }

KANDREL_PATH_CALL(int, stat, (const char* path, struct stat* info), (path, info),
                  isWatchedAt(AT_FDCWD, path))
KANDREL_PATH_CALL(int, lstat, (const char* path, struct stat* info), (path, info),
                  isWatchedAt(AT_FDCWD, path))
KANDREL_PATH_CALL(int, fstatat, (int dirfd, const char* path, struct stat* info, int flags),
                  (dirfd, path, info, flags), path[0] ? isWatchedAt(dirfd, path) : isWatched(dirfd))
KANDREL_PATH_CALL(int, statx,
                  (int dirfd, const char* path, int flags, unsigned mask, struct statx* info),
                  (dirfd, path, flags, mask, info),
                  path[0] ? isWatchedAt(dirfd, path) : isWatched(dirfd))
KANDREL_PATH_CALL(ssize_t, readlink, (const char* path, char* buffer, size_t size),
                  (path, buffer, size), isWatchedAt(AT_FDCWD, path))
KANDREL_PATH_CALL(int, unlink, (const char* path), (path), isWatchedAt(AT_FDCWD, path))
KANDREL_PATH_CALL(int, unlinkat, (int dirfd, const char* path, int flags), (dirfd, path, flags),
                  isWatchedAt(dirfd, path))
KANDREL_PATH_CALL(int, rename, (const char* from, const char* to), (from, to),
                  isWatchedAt(AT_FDCWD, from) || isWatchedAt(AT_FDCWD, to))
KANDREL_PATH_CALL(int, renameat, (int fromDir, const char* from, int toDir, const char* to),
                  (fromDir, from, toDir, to), isWatchedAt(fromDir, from) || isWatchedAt(toDir, to))
KANDREL_PATH_CALL(int, renameat2,
                  (int fromDir, const char* from, int toDir, const char* to, unsigned flags),
                  (fromDir, from, toDir, to, flags),
                  isWatchedAt(fromDir, from) || isWatchedAt(toDir, to))
KANDREL_PATH_CALL(int, link, (const char* from, const char* to), (from, to),
                  isWatchedAt(AT_FDCWD, from) || isWatchedAt(AT_FDCWD, to))
KANDREL_PATH_CALL(int, linkat,
                  (int fromDir, const char* from, int toDir, const char* to, int flags),
                  (fromDir, from, toDir, to, flags),
                  isWatchedAt(fromDir, from) || isWatchedAt(toDir, to))
KANDREL_PATH_CALL(int, chmod, (const char* path, mode_t mode), (path, mode),
                  isWatchedAt(AT_FDCWD, path))
KANDREL_PATH_CALL(int, utimensat,
                  (int dirfd, const char* path, const struct timespec times[2], int flags),
                  (dirfd, path, times, flags), isWatchedAt(dirfd, path))

} // extern "C"
