#pragma once
#include <string>
#include <vector>

// File-system seam under the skin utility functions. The rules (trailing
// separator, pattern case, path length limit) live in SkinUtil.cpp; these
// calls only ask the operating system.

// Full path of the running program.
std::wstring PlatformProgramPath();

struct PlatformFolderEntry {
    std::wstring name;
    bool isFolder = false;
    bool isFile = false;    // counts as a listed file
};

// Entries of folder whose names match pattern ('*' and '?' wildcards; "*.*"
// matches every name), in the order the file system returns them. A missing
// folder gives none.
void PlatformListFolder(const std::wstring& folder, const std::wstring& pattern,
                        std::vector<PlatformFolderEntry>& entries);

// True when at least one file or folder matches path (wildcards allowed).
bool PlatformPathMatches(const std::wstring& path);

// What identifies one version of a file: a replaced or rewritten file gets
// another stamp (device, inode, size or modification time differ).
struct PlatformFileStamp {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = 0;
    long long modifiedNs = 0;
    bool operator==(const PlatformFileStamp&) const = default;
};

// False when the path names no readable regular file.
bool PlatformStampFile(const std::wstring& path, PlatformFileStamp& stamp);

// Byte size of a file opened for binary reading (found by seeking to its
// end); 0 when it does not open.
unsigned long long PlatformFileByteSize(const std::wstring& path);
