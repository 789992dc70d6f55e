#pragma once
// Shared pieces of the Windows backend tests: a scratch folder and the path
// of the stand-in helper program built beside the tests.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "backends/win32/Win32FileSystem.h"

namespace win32test {

class Scratch {
public:
    explicit Scratch(const std::wstring& leaf = L"")
    {
        std::random_device seed;
        root_ = std::filesystem::temp_directory_path() /
                ("zt_win32_" + std::to_string(seed()) + "_" + std::to_string(seed()));
        path_ = leaf.empty() ? root_ : root_ / leaf;
        std::filesystem::create_directories(path_);
    }
    ~Scratch()
    {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // A path inside the folder in the core's form ('/' separators).
    std::wstring Core(const std::wstring& name = L"") const
    {
        std::wstring text = (name.empty() ? path_ : path_ / name).wstring();
        for (wchar_t& c : text)
            if (c == L'\\')
                c = L'/';
        return text;
    }
    void Write(const std::wstring& name, const std::string& text) const
    {
        std::ofstream(path_ / name, std::ios::binary) << text;
    }

private:
    std::filesystem::path root_;
    std::filesystem::path path_;
};

// The helper program beside the running test program.
inline std::wstring HelperPath()
{
    std::wstring program = Win32FileSystem().ProgramPath();
    return program.substr(0, program.find_last_of(L'/') + 1) + L"zt_win32_test_helper.exe";
}

}  // namespace win32test
