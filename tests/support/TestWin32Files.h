#pragma once
// A small Windows file system for the tests of the Windows build while the
// program's own one is not part of the tree: program path, folder listings
// and file stamps through the plain Win32 calls. The header stays free of
// <windows.h>, whose macros (FindWindow and the like) would rename the
// tests' own names.
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace ztest {

class TestWin32Files : public FileSystem {
public:
    std::wstring ProgramPath() override;
    void ListFolder(const std::wstring& folder, const std::wstring& pattern,
                    std::vector<PlatformFolderEntry>& entries) override;
    bool PathMatches(const std::wstring& path) override;
    bool StampFile(const std::wstring& path, PlatformFileStamp& stamp) override;
    unsigned long long FileByteSize(const std::wstring& path) override;
};

}  // namespace ztest
