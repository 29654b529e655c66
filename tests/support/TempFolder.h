#pragma once

#include <functional>
#include <string>
#include <string_view>

// A fresh folder for one test, removed with everything in it afterwards.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder's path, without a final delimiter.
    const std::string& path() const { return path_; }
    // `relative` below the folder, its "/" written as the platform's delimiter.
    std::string operator/(std::string_view relative) const;

    // Creates the file (and the folders above it) with `bytes`; gives its path.
    std::string write(std::string_view relative, std::string_view bytes = {}) const;
    // Creates the folder and those above it; gives its path.
    std::string makeFolder(std::string_view relative) const;
    std::string makeLink(std::string_view relative, const std::string& target) const;

private:
    std::string path_;
};

std::string readBytes(const std::string& path);

#ifndef _WIN32
// Runs `check` in a child process without root's right to read every folder, so that
// permissions hold as they do for a user. Gives the child's answer.
bool runAsUnprivilegedUser(const std::function<bool()>& check);

// Whether a limit on a process's address space leaves it room to run: AddressSanitizer and
// ThreadSanitizer reserve terabytes of it at the start.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool addressSpaceCanBeLimited = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool addressSpaceCanBeLimited = false;
#else
constexpr bool addressSpaceCanBeLimited = true;
#endif
#else
constexpr bool addressSpaceCanBeLimited = true;
#endif

// Runs `check` in a child process that ten seconds or 512 MiB (where the address space can
// be limited) end, so that a call that would wait or grow for ever fails the test instead
// of hanging it. Gives the child's answer.
bool endsInTime(const std::function<bool()>& check);
#endif
