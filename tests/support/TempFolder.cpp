#include "support/TempFolder.h"

#include "platform/PathSyntax.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifdef _WIN32
#include "platform/win32/Win32.h"

#include <random>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// A path of the platform's byte strings as the standard library's file system takes it: on
// Windows in UTF-16, converted from the ANSI code page as the platform converts it.
fs::path native(const std::string& path) {
#ifdef _WIN32
    return fs::path(widePath(path));
#else
    return fs::path(path);
#endif
}

} // namespace

TempFolder::TempFolder() {
#ifdef _WIN32
    std::random_device random;
    const fs::path temp = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
        const fs::path folder = temp / ("kandrel-test-" + std::to_string(random()));
        if (fs::create_directory(folder))
            path_ = ansiText(folder.native());
    }
#else
    std::string pattern = (fs::temp_directory_path() / "kandrel-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()))
        path_ = pattern;
#endif
    if (path_.empty())
        throw std::runtime_error("cannot create a temporary folder");
}

TempFolder::~TempFolder() {
    std::error_code error;
    // Folders a test made unreadable must be opened again before they can be removed.
    for (auto it = fs::recursive_directory_iterator(
             native(path_), fs::directory_options::skip_permission_denied, error);
         it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_directory(error) && !it->is_symlink(error))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
    fs::remove_all(native(path_), error);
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
    fs::create_directories(native(file).parent_path());
    std::ofstream(native(file), std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
}

std::string TempFolder::makeFolder(std::string_view relative) const {
    const std::string folder = *this / relative;
    fs::create_directories(native(folder));
    return folder;
}

std::string TempFolder::makeLink(std::string_view relative, const std::string& target) const {
    const std::string link = *this / relative;
    fs::create_symlink(native(target), native(link));
    return link;
}

std::string readBytes(const std::string& path) {
    std::ifstream file(native(path), std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

#ifndef _WIN32
bool runAsUnprivilegedUser(const std::function<bool()>& check) {
    const pid_t child = ::fork();
    if (child == 0) {
        constexpr uid_t nobody = 65534;
        if (::geteuid() == 0 && (::setgid(nobody) != 0 || ::setuid(nobody) != 0))
            ::_exit(2);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
#endif
