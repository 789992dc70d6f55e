#pragma once
#include "platform/FileSystem.h"

// The file system on POSIX: program path from /proc/self/exe, folder listing
// and path test with opendir and the shared wildcard rule, stamps from stat.
class PosixFileSystem : public FileSystem {
public:
    std::wstring ProgramPath() override;
    void ListFolder(const std::wstring& folder, const std::wstring& pattern,
                    std::vector<PlatformFolderEntry>& entries) override;
    bool PathMatches(const std::wstring& path) override;
    bool StampFile(const std::wstring& path, PlatformFileStamp& stamp) override;
    unsigned long long FileByteSize(const std::wstring& path) override;
    bool ReadWholeFile(const std::wstring& path, std::string& bytes, std::string& reason) override;
};
