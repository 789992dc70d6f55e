#pragma once
#include <string>
#include <vector>

// File-system seam under the skin utility functions. The rules (trailing
// separator, pattern case, path length limit) live in SkinUtil.cpp; these
// calls only ask the operating system.

struct PlatformFolderEntry {
    std::wstring name;
    bool isFolder = false;
    bool isFile = false;  // counts as a listed file
};

// What identifies one version of a file: a replaced or rewritten file gets
// another stamp (device, inode, size or modification time differ).
struct PlatformFileStamp {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = 0;
    long long modifiedNs = 0;
    bool operator==(const PlatformFileStamp&) const = default;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Full path of the running program.
    virtual std::wstring ProgramPath() = 0;

    // Entries of folder whose names match pattern ('*' and '?' wildcards;
    // "*.*" matches every name), in the order the file system returns them. A
    // missing folder gives none.
    virtual void ListFolder(const std::wstring& folder, const std::wstring& pattern,
                            std::vector<PlatformFolderEntry>& entries) = 0;

    // True when at least one file or folder matches path (wildcards allowed).
    virtual bool PathMatches(const std::wstring& path) = 0;

    // False when the path names no readable regular file.
    virtual bool StampFile(const std::wstring& path, PlatformFileStamp& stamp) = 0;

    // Byte size of a file opened for binary reading (found by seeking to its
    // end); 0 when it does not open.
    virtual unsigned long long FileByteSize(const std::wstring& path) = 0;

    // The whole contents of a file. False, with the system's reason in words
    // ("No such file or directory"), when it cannot be read.
    virtual bool ReadWholeFile(const std::wstring& path, std::string& bytes, std::string& reason) = 0;
};
