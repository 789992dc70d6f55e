/*
 * Swaps path separators between the core's '/' form and the Windows '\' form, and turns a Windows
 * error code into UTF-8 message text.
 */
#include "backends/win32/Win32Text.h"

#include <windows.h>

#include <algorithm>

namespace win32text {

std::wstring NativePath(const std::wstring& path)
{
    std::wstring out = path;
    std::replace(out.begin(), out.end(), L'/', L'\\');
    return out;
}

std::wstring CorePath(const std::wstring& path)
{
    std::wstring out = path;
    std::replace(out.begin(), out.end(), L'\\', L'/');
    return out;
}

std::string ErrorText(unsigned long code)
{
    wchar_t* buffer = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its pointer in buffer, which
    // LocalFree releases below.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length ? std::wstring(buffer, length) : std::wstring();
    if (buffer)
        LocalFree(buffer);
    // Strips trailing line breaks, spaces and full stops, so "Access is denied.\r\n" becomes
    // "Access is denied".
    while (!text.empty() &&
           (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' || text.back() == L'.'))
        text.pop_back();
    return text.empty() ? "error " + std::to_string(code) : Utf8FromWide(text);
}

}  // namespace win32text
