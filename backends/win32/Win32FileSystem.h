#pragma once
#include "platform/FileSystem.h"

// The file system on Windows: program path from GetModuleFileNameW, folder
// listing with FindFirstFileExW, stamps from GetFileInformationByHandle.
//
// Names are matched here, not by the system's search: a search pattern of
// FindFirstFile also matches short (8.3) names and gives '?' and "*." their
// DOS meanings, and '<', '>' and '"' act as wildcards of their own. Here only
// '*' and '?' are wildcards, only in the last part of a path, and they match
// long names the way the core expects (case-insensitively, '?' exactly one
// character). A path holding '<', '>' or '"' names nothing: no Windows file
// name can contain them.
class Win32FileSystem : public FileSystem {
public:
    std::wstring ProgramPath() override;
    void ListFolder(const std::wstring& folder, const std::wstring& pattern,
                    std::vector<PlatformFolderEntry>& entries) override;
    bool PathMatches(const std::wstring& path) override;
    bool StampFile(const std::wstring& path, PlatformFileStamp& stamp) override;
    unsigned long long FileByteSize(const std::wstring& path) override;
    bool ReadWholeFile(const std::wstring& path, std::string& bytes, std::string& reason) override;

    // Whole-name match, '*' any run of characters, '?' exactly one, every
    // other character itself, letters compared without case.
    static bool NameMatches(const std::wstring& pattern, const std::wstring& name);
};
