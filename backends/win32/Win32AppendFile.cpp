/*
 * Opens a file for appending and wraps its handle in an AppendFile that writes one line at a time.
 * OpenWin32AppendFile turns the UTF-8 path into a native wide path and creates the file if it is
 * missing (OPEN_ALWAYS). On failure it fills error and returns null. The returned object owns the
 * handle and closes it when destroyed.
 */
#include "backends/win32/Win32AppendFile.h"

#include <windows.h>

#include "backends/win32/Win32Text.h"

namespace {

class Win32AppendFile : public AppendFile {
public:
    explicit Win32AppendFile(HANDLE file) : file_(file) {}
    ~Win32AppendFile() override { CloseHandle(file_); }
    Win32AppendFile(const Win32AppendFile&) = delete;
    Win32AppendFile& operator=(const Win32AppendFile&) = delete;

    void WriteLine(std::string_view line) override
    {
        // The newline is joined to the text so that the line and its end go out in a single
        // WriteFile rather than two.
        std::string text(line);
        text.push_back('\n');
        DWORD written = 0;
        WriteFile(file_, text.data(), DWORD(text.size()), &written, nullptr);
    }

private:
    HANDLE file_;
};

}  // namespace

std::unique_ptr<AppendFile> OpenWin32AppendFile(const std::string& path, std::string& error)
{
    const std::wstring native = win32text::NativePath(WideFromUtf8(path));
    HANDLE file = CreateFileW(native.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = win32text::ErrorText(GetLastError());
        return nullptr;
    }
    return std::make_unique<Win32AppendFile>(file);
}
