/*
 * Converts paths between the program's byte strings and std::filesystem, through UTF-16 on Windows
 * and unchanged elsewhere.
 */
#include "support/NativePath.h"

#include "platform/CodePage.h"

#ifdef _WIN32
std::filesystem::path nativePath(const std::string& path) {
    const std::u16string wide = systemCodePage().toUtf16(path);
    // wchar_t has 16 bits on Windows, so units are copied one to one, surrogates included.
    return std::wstring(wide.begin(), wide.end());
}

std::string programPath(const std::filesystem::path& path) {
    const std::wstring& wide = path.native();
    return systemCodePage().fromUtf16(std::u16string(wide.begin(), wide.end()));
}
#else
std::filesystem::path nativePath(const std::string& path) {
    return path;
}

std::string programPath(const std::filesystem::path& path) {
    return path.native();
}
#endif
