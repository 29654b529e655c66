#include "support/TempFolder.h"

#include "platform/PathSyntax.h"
#include "support/NativePath.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifdef _WIN32
#include <process.h>
#include <random>
#else
#include <unistd.h>
#endif

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// A new folder in `parent` with a name of its own that begins with `prefix`.
std::string makeUniqueFolder(const fs::path& parent, const std::string& prefix) {
#ifdef _WIN32
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path folder = parent / (prefix + std::to_string(random()));
        if (fs::create_directory(folder))
            return programPath(folder);
    }
#else
    std::string pattern = (parent / (prefix + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()))
        return pattern;
#endif
    throw std::runtime_error("cannot create a temporary folder");
}

void removeTree(const std::string& path) {
    std::error_code error;
    // Folders a test made unreadable must be opened again before they can be removed.
    for (auto it = fs::recursive_directory_iterator(
             nativePath(path), fs::directory_options::skip_permission_denied, error);
         it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_directory(error) && !it->is_symlink(error))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
    fs::remove_all(nativePath(path), error);
}

// The folder of this test process, which holds its tests' folders: what other test
// programs make and remove at the same time happens beside it, not beside them. Open to
// all, as the system's temporary folder is, for the tests that run as another user.
class ProcessFolder {
public:
    ProcessFolder()
        : path_(makeUniqueFolder(fs::temp_directory_path(), "kandrel-tests-"))
        , owner_(::getpid()) {
        fs::permissions(nativePath(path_),
                        fs::perms::all & ~fs::perms::others_write & ~fs::perms::group_write);
    }
    ~ProcessFolder() {
        // A child forked by a test leaves it to its parent.
        if (::getpid() == owner_)
            removeTree(path_);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    int owner_;
};

} // namespace

TempFolder::TempFolder() {
    static const ProcessFolder processFolder;
    path_ = makeUniqueFolder(nativePath(processFolder.path()), "");
}

TempFolder::~TempFolder() {
    removeTree(path_);
}

std::string TempFolder::operator/(std::string_view relative) const {
    std::string path = path_ + systemPathSyntax().separator();
    // "/" separates the elements of `relative` on every platform: it is never the second
    // byte of a double-byte character.
    for (const char c : relative)
        path += c == '/' ? systemPathSyntax().separator() : c;
    return path;
}

std::string TempFolder::write(std::string_view relative, std::string_view bytes) const {
    const std::string file = *this / relative;
    fs::create_directories(nativePath(file).parent_path());
    std::ofstream(nativePath(file), std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
}

std::string TempFolder::makeFolder(std::string_view relative) const {
    const std::string folder = *this / relative;
    fs::create_directories(nativePath(folder));
    return folder;
}

std::string TempFolder::makeLink(std::string_view relative, const std::string& target) const {
    const std::string link = *this / relative;
    fs::create_symlink(nativePath(target), nativePath(link));
    return link;
}

std::string readBytes(const std::string& path) {
    std::ifstream file(nativePath(path), std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}
