#include "platform/FailureText.h"
#include "platform/win32/Win32.h"

std::string osErrorText(int error) {
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message(text, length);
    ::LocalFree(text);
    // Windows ends its texts with a full stop and a line break; the program adds its own.
    while (!message.empty() &&
           std::wstring_view(L"\r\n .\u3002").find(message.back()) != std::wstring_view::npos)
        message.pop_back();
    return message.empty() ? "error " + std::to_string(error) : ansiText(message);
}
